#pragma once
// The company window: the one company row of the shared data module (OK
// stores and commits it, Cancel or closing discards what is not stored,
// the picture and the statement logging included), and the lists of
// countries, currencies with their exchange-rate history, and religions.
#include "app/childform.h"
#include "dataentry/dbbuttonhandler.h"

class QPushButton;
class QSpinBox;
class QTabWidget;
class tqvdbbutton;
namespace kit {
class DbCheckBox;
class DbGrid;
class DbImage;
class FieldParamLink;
class LookupBuffer;
class SqlQuery;
class StatFile;
}

class tfrmcompanyfo : public tdockform, public tdbbuttonhandler {
    Q_OBJECT
public:
    explicit tfrmcompanyfo(QWidget *parent = nullptr);
    ~tfrmcompanyfo() override;
    void updatelang() override;
    void frmcompanyfo_onloaded();

    // OK: asks, then stores and commits the company row and closes.
    bool btnok_onexecute();
    // Cancel: asks, then discards the company row's changes and closes.
    bool btncancel_onexecute();
    void btnopen_onexecute(const QString &filename = {});
    void btnclear_onexecute();
    void wlog_ondataentered(bool on);
    // Before the country or currency list drops down: false, with the
    // message and the list's page in front, when no row is active.
    bool emptylookupcheck(kit::SqlQuery *list, const char *messagekey, int page);
    void wlast_ondataentered();

    QTabWidget *ttabwidget1 = nullptr;
    kit::SqlQuery *sqllistcountry = nullptr, *sqllistcurrency = nullptr, *sqlhistory = nullptr;
    kit::DbGrid *gridcountry = nullptr, *gridcurrency = nullptr, *whistory = nullptr, *gridreligion = nullptr;
    tqvdbbutton *wbuttonscountry = nullptr, *wbuttonscurrency = nullptr;
    kit::FieldParamLink *tfieldparamlink1 = nullptr;
    kit::DbImage *wlogo = nullptr;
    kit::DbCheckBox *wlog = nullptr;
    QSpinBox *wlast = nullptr;
    QPushButton *btnok = nullptr, *btncancel = nullptr;
    kit::StatFile *tstatfile1 = nullptr;

    void openrecordset(tqvdbbutton &bar) override;
    void closeform(tqvdbbutton &) override { tdockform::closeform(); }

protected:
    void onclose() override;

private:
    void discard();
    QWidget *generalpage();
    QWidget *otherspage();
    kit::LookupBuffer *lbcurrency_ = nullptr;
    bool stored_ = false;
    std::vector<std::pair<QWidget *, const char *>> labels_;
};
