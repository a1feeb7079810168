#pragma once
// The master-data window frame: a docked window over one table shown in a
// data-aware grid with a vertical button bar. Every posted or deleted row
// is applied and committed at once (the shared transaction is retained).
// A window is a row of tmasterdef; a subclass adds only its own handlers
// through the virtual hooks.
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"
#include "kit/widgets/dbgrid.h"

#include <optional>
#include <vector>

class QLabel;
class tqvdbbutton;
namespace kit {
class SqlQuery;
class StatFile;
}

enum class tcolkind { text, integer, real, check, date, lookup, accountpicker };

struct tmastercolumn {
    const char *field;
    const char *titlekey;
    tcolkind kind = tcolkind::text;
    int maxlength = 0;
    double minvalue = 0, maxvalue = 0;
    const char *fixedtitle = nullptr; // a title kept in every language (no display label)
};

struct tmastertable {
    const char *query;   // object name of the query ("sqlshipments")
    const char *table;   // update table
    const char *key;     // key fields
    const char *sql;     // the select text
    const char *listkey; // grid title key ("str_listofshipments")
    std::vector<tmastercolumn> columns;
};

struct tmasterdef {
    const char *classname;      // "tfrmshipmentsfo"
    const char *unit;           // "frmshipments": state file and window variable
    const char *captionkey;     // "cap_listofshipments"
    const char *reporttemplate; // "report/ListOfShipments"
    const char *printhandler;   // "printshipments"
    const char *afterposthandler; // "sqlshipments_AfterPost"
    const char *editright;      // "016002", or nullptr: always editable
    bool keycheck;              // an empty key is refused silently before a post
    bool headersort;            // title clicks sort by the column's local index
    tmastertable detail;
};

class tmasterframefo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tmasterframefo(const tmasterdef &def, QWidget *parent = nullptr);
    ~tmasterframefo() override;

    const tmasterdef &def() const { return def_; }
    void updatelang() override;
    // Runs the create steps; called once the window is constructed.
    void create();

    kit::SqlQuery *detailquery() const { return sqldetail_; }
    kit::DbGrid *wgrid = nullptr;
    tqvdbbutton *wbuttonsdetail = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    QLabel *wgridtitle = nullptr;
    bool editallowed() const { return editallowed_; }
    // 1 when the row being posted was new, 0 when it was edited.
    int newrow() const { return newrow_; }

    // Button-bar protocol.
    void newrecord(tqvdbbutton &) override;
    void editrecord(tqvdbbutton &) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }
    void openrecordset(tqvdbbutton &) override;

protected:
    // Hooks of a window's own, empty by default.
    virtual void preparewindow() {}
    // Calls kit::abortAction() (after showing its message) to refuse the post.
    virtual void checkbeforepost(kit::DataSet &) {}
    virtual void newdetaildefaults(kit::DataSet &) {}
    virtual void afterpost(kit::DataSet &) {}
    void onclose() override;

private:
    void beforepost(kit::DataSet &ds);
    void applyoptions();
    const tmasterdef &def_;
    kit::SqlQuery *sqldetail_ = nullptr;
    bool editallowed_ = true;
    int newrow_ = 0;
};

