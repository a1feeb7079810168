#pragma once
// The master-data window frame: a docked window over one table (a simple
// list) or over a group table and a detail table (a two-level window), each
// shown in a data-aware grid with a vertical button bar. The detail list
// follows the current group row half a second after it changes. Every
// posted or deleted row is applied and committed at once (the shared
// transaction is retained). A window is a row of tmasterdef; a subclass adds
// only its own handlers through the virtual hooks.
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"
#include "kit/widgets/dbgrid.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class QMenu;
namespace kelvo {
class TKelvo;
class tkelvolookupbuffers;
class tkelvodatasource;
}
namespace rules {
class tkelvodatasources;
}
class tqvdbbutton;
namespace kit {
class DataSet;
class FieldParamLink;
class SqlQuery;
class StatFile;
}

class tmasterframefo;

// Reads a picture file for an image column or the company logo: the file
// named, else one the user picks. False when none was picked or the file
// cannot be read (the reason is shown).
bool readpicturefile(QWidget *parent, const QString &filename, QByteArray &bytes);

// A row whose table holds a value in every number column: each number
// field left empty (a box cleared) becomes nought before the row is written.
void zeroemptynumbers(kit::DataSet &ds);

enum class tcolkind { text, integer, real, check, date, lookup, accountpicker, image, button };

struct tmastercolumn {
    const char *field;
    const char *titlekey;
    tcolkind kind = tcolkind::text;
    int maxlength = 0;
    double minvalue = 0, maxvalue = 0;
    const char *fixedtitle = nullptr; // a title kept in every language (no display label)
    // lookup: the list it drops down (a list query of the window, or a
    // choice list); the cell shows the list's text of its value when set.
    const char *list = nullptr;
    bool showtext = false;
    bool sortable = true; // a title click sorts (when the table sorts at all)
    // button: runs with the window and the cell's text; accepted takes the new text.
    void (*onbutton)(tmasterframefo &window, QString &value, bool &accepted) = nullptr;
    const char *defaultvalue = nullptr; // a new row's value
    bool returnpicks = false; // button or account picker: Return in the empty cell opens the picker
    bool readonly = false;    // shown, never typed into (the window may still set it)
    // The field's display label (find, filter, export) when it differs from
    // the title: the text of labelkey instead of the title's, then " (" and
    // the text of labelsuffixkey and ")" ("Sales Discount (Account)").
    const char *labelkey = nullptr;
    const char *labelsuffixkey = nullptr;
    // A number cell emptied is stored as nought, never as NULL.
    bool nonull = false;
};

// A heading of the grid's upper title row over a run of columns.
struct tmasterband {
    const char *key; // "str_general"
    int first, count;
};

struct tmastertable {
    const char *query;   // object name of the query ("sqlshipments")
    const char *table;   // update table
    const char *key;     // key fields
    const char *sql;     // the select text
    const char *listkey; // grid title key ("str_listofshipments")
    std::vector<tmastercolumn> columns;
    const char *gridname = nullptr; // object name of the grid ("wgrid" when none)
    // An upper title row: each column then shows its own title below its
    // band's heading, while the field keeps its display label.
    std::vector<tmasterband> bands = {};
    // Columns every row of the list holds with these values (its statement
    // lists only those rows, such as the products of one category); a new
    // row takes them.
    std::vector<std::pair<const char *, const char *>> fixedvalues = {};
};

// A read-only list query of the window feeding drop-downs ("sqllistgroup").
struct tmasterlist {
    const char *name;
    const char *sql;
};

// A fixed list of values with text keys feeding drop-downs (categories).
struct tmasterchoice {
    int value;
    const char *key;
};
// Either the items, or a fill function that appends rows of (id, name,
// category) in the language now current.
struct tmasterchoices {
    const char *name;
    std::vector<tmasterchoice> items;
    void (*fill)(kit::DataSet &) = nullptr;
};

// A further page of the detail list: a grid of its own on the same rows
// (the detail grid is the first page, titled by tmasterdef::detailpagekey).
struct tmasterpage {
    const char *gridname; // "gridrules"
    const char *labelkey; // page title ("lbl_rules")
    std::vector<tmastercolumn> columns;
    std::vector<tmasterband> bands = {}; // an upper title row over the columns
};

// The group half of a two-level window.
struct tmastergroup {
    tmastertable table;
    const char *detailgroupfield; // the detail column naming its group ("accountgroup")
    const char *param;            // the detail query's parameter ("groupid")
    const char *headerfield;      // header groups: this column ...
    int headervalue;              // ... holds this value ("accounttype" 0, "isgroup" 1)
    const char *editright;        // the group grid's edit right, or nullptr: the window's
    // The header-group lock of the detail list applies only to a user who
    // holds the detail edit right (without it the list is read-only anyway).
    bool lockonlywithright = false;
    const char *parentfield = "parent"; // refused when it would make a group its own ancestor
    qint64 delayus = 500000;
    // Columns a new detail row takes from the current group row.
    std::vector<const char *> detaildefaults = {};
    // Columns a new group row takes from the group current when it was
    // started (or, with no group row, from the last new group of this run).
    std::vector<const char *> groupdefaults = {};
    // The edit confirmation of the options also asks on the group bar.
    bool confirmedit = true;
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
    const tmastergroup *group = nullptr; // a two-level window
    std::vector<tmasterlist> lists = {};
    std::vector<tmasterchoices> choices = {};
    tmasterframefo *(*factory)() = nullptr; // a window class of its own
    // With pages the detail area is a tab widget: the detail grid, then one
    // grid per page, all on the detail list.
    const char *detailpagekey = nullptr;
    std::vector<tmasterpage> pages = {};
    // The table alias the detail bar's filter writes before a field name
    // (the detail query joins other tables with columns of the same names).
    const char *filteralias = nullptr;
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
    kit::SqlQuery *groupquery() const { return sqlgroup_; }
    kit::SqlQuery *listquery(const QString &name) const;
    kit::DataSet *choicelist(const QString &name) const;
    kit::DbGrid *wgrid = nullptr; // the detail grid
    QTabWidget *wpages = nullptr; // windows with pages: wgrid and the page grids
    std::vector<kit::DbGrid *> pagegrids; // in the order of tmasterdef::pages
    tqvdbbutton *wbuttonsdetail = nullptr;
    kit::DbGrid *gridgroup = nullptr; // two-level windows
    kit::SqlQuery *sqlfind = nullptr;  // the groups holding a match (find across groups)
    tqvdbbutton *wbuttonsgroup = nullptr;
    kit::FieldParamLink *tfieldparamlink1 = nullptr;
    kit::StatFile *tstatfile1 = nullptr;
    QLabel *wgridtitle = nullptr, *wgrouptitle = nullptr;
    QMenu *wpmimage = nullptr; // windows with an image column
    kelvo::TKelvo *TKelvo1 = nullptr; // the list report; lives with the window (its preview too)
    bool editallowed() const { return editallowed_; }
    bool groupeditallowed() const { return groupeditallowed_; }
    // The current group is a header group (its detail rows cannot be edited).
    bool headergroupcurrent() const;
    // Image column of the detail list: cleared, or loaded unchanged from a file.
    void doclearimage();
    void doloadimage(const QString &filename = {});
    // 1 when the row being posted was new, 0 when it was edited.
    int newrow() const { return newrow_; }

    // Prints the list through the window's template (the rows as loaded:
    // the detail list holds the current group's rows). outputfile: the file
    // of a file destination (empty: the save dialog asks).
    bool printlist(int destination, const QString &outputfile = {});
    // The template file of the language now current, under the program folder.
    QString reportfile() const;

    // Button-bar protocol.
    void newrecord(tqvdbbutton &) override;
    void editrecord(tqvdbbutton &) override;
    void recordbeforedelete(tqvdbbutton &bar) override;
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }
    void openrecordset(tqvdbbutton &) override;
    void printrecord(tqvdbbutton &) override;
    // Find across groups: what the detail bar's find missed in the current
    // group is looked for in the others.
    void recordfind(tqvdbbutton &bar, tfindeventargs &args) override;

protected:
    // Hooks of a window's own, empty by default. preparewindow runs before
    // the queries open (their texts may still be set).
    virtual void preparewindow() {}
    // Calls kit::abortAction() (after showing its message) to refuse the post.
    virtual void checkbeforepost(kit::DataSet &) {}
    virtual void newdetaildefaults(kit::DataSet &) {}
    virtual void newgroupdefaults(kit::DataSet &) {}
    virtual void afterpost(kit::DataSet &) {}
    // After a posted or deleted detail row was written and committed.
    virtual void afterapply(kit::DataSet &) {}
    // Report variables of the window's own, set before each print.
    virtual void reportvariables(kelvo::TKelvo &) {}
    // What a window hands its list report besides its group and detail
    // lists and the company record ("dsCompany"): datasets under their
    // datasource names, and look-up buffers. Asked once, before the first print.
    virtual void addreportsources(const std::function<void(const QString &name, kit::DataSet *dataset)> &,
                                  kelvo::tkelvolookupbuffers &)
    {
    }
    void onclose() override;
    // Refuses (message, silent abort) a parent that would make the group
    // row its own ancestor.
    void checkparentcycle(kit::DataSet &ds, const QString &table, const char *parentfield);

private:
    void beforepost(kit::DataSet &ds, const tmastertable &t);
    // A number outside its column's range refused with the grid's message.
    void checkcolumnlimits(kit::DataSet &ds, const tmastertable &t);
    void applyoptions();
    void groupscrolled();
    kit::SqlQuery *makequery(const tmastertable &t);
    kit::DbGrid *makegrid(const tmastertable &t, kit::SqlQuery *q, const char *defaultname);
    kit::DbGrid *makegrid(const std::vector<tmastercolumn> &columns, const char *gridname, kit::SqlQuery *q);
    // The detail grid and the page grids.
    std::vector<kit::DbGrid *> detailgrids() const;
    tqvdbbutton *makebar(kit::SqlQuery *q, const char *name, bool group);
    const tmasterdef &def_;
    kit::SqlQuery *sqldetail_ = nullptr;
    kit::SqlQuery *sqlgroup_ = nullptr;
    std::map<QString, kit::SqlQuery *> lists_;
    std::map<QString, kit::DataSet *> choices_;
    std::unique_ptr<rules::tkelvodatasources> tkelvodatasources1_;
    std::unique_ptr<kelvo::tkelvolookupbuffers> tkelvolookupbuffers1_;
    std::vector<std::unique_ptr<kelvo::tkelvodatasource>> reportsources_;
    bool editallowed_ = true, groupeditallowed_ = true;
    bool keepcell_ = false; // an Edit started by a double click stays on the clicked cell
    int newrow_ = 0;
};

