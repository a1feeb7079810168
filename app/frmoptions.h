#pragma once
// The shared data module and options window. It exists from start-up to
// the end of the run; every window reaches the connection, the current
// user's rights, the company record and the options through it.
#include "app/childform.h"
#include "app/displayformats.h"
#include "app/helpers.h"
#include "app/sharedactions.h"
#include "kit/db/mysqlconnection.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
namespace kit {
class StatFile;
class DataSet;
class LookupBuffer;
class SqlQuery;
class SqlTransaction;
}
namespace rules {
class tkelvoevaluator;
class tkelvodatasources;
}
class tdatasetsource;
struct ttoolrow;

class tfrmoptionsfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmoptionsfo(QWidget *parent = nullptr);
    ~tfrmoptionsfo() override;

    // The option widgets. Every window reads an option where it needs it,
    // straight from its widget (frmoptionsfo->wconfirmdelete->isChecked()).
    QTabWidget *tpagecontrol = nullptr;
    QWidget *wgeneral = nullptr, *wformat = nullptr, *wexternal = nullptr, *wanimation = nullptr;
    QComboBox *wskin = nullptr;
    QComboBox *wlang = nullptr;
    QCheckBox *wconfirmdelete = nullptr, *wconfirmsave = nullptr, *wconfirmcancel = nullptr,
              *wconfirmedit = nullptr;
    QGroupBox *wactionnew = nullptr;
    QRadioButton *wappendrecord = nullptr, *winsertrecord = nullptr;
    QCheckBox *wcursorserver = nullptr, *wrotatecol = nullptr;
    QLabel *lblrotatecol = nullptr;
    QCheckBox *winvisibledisabledbox = nullptr; // component `winvisibledisabled`
    QGroupBox *tgroupbox2 = nullptr;
    QRadioButton *wstandard = nullptr, *wgroupdetail = nullptr, *wgroupsn = nullptr;
    QCheckBox *wusealias = nullptr, *passwordexit = nullptr;
    QPushButton *btnopentheme = nullptr, *btntheme = nullptr;
    QGroupBox *wfloat = nullptr, *wdate = nullptr, *wtime = nullptr;
    QComboBox *wformdispreal = nullptr, *wformeditreal = nullptr, *wformdispdate = nullptr,
              *wformeditdate = nullptr, *wformdisptime = nullptr, *wformedittime = nullptr;
    QTableWidget *wtools = nullptr;
    QRadioButton *wslogan = nullptr, *wcompanyname = nullptr, *wcustom = nullptr;
    QLineEdit *wcustomtext = nullptr;
    QComboBox *wanimtype = nullptr;
    QSpinBox *wfps = nullptr;
    QPushButton *btnok = nullptr, *btncancel = nullptr;

    // The formats chosen now.
    toptionformats formats() const;
    // Gives a widget the chosen formats where it has none of its own.
    void updateformats(QWidget *widget);
    // The after-update event of the widget styling: every widget passes
    // here once, when it is first shown.
    static void skin_onafterupdate(QObject *sender, QWidget *widget);

    // The rows of the Tools menu (rows without a menu caption are left out).
    std::vector<ttoolrow> toolrows() const;
    void settoolrows(const std::vector<ttoolrow> &rows);
    // Adds a row at the end of the tools grid.
    void appendtoolrow(const ttoolrow &row);

    void btnok_onexecute();
    void btncancel_onexecute();
    // Applies the theme chosen in wskin through the skin hooks.
    void btnopentheme_onexecute();
    void btntheme_onexecute();
    // The theme file of the chosen theme: apppath + "themes/" + the
    // lower-cased name + ".thm"; empty while none is chosen.
    QString themefile() const;
    // The theme chosen in wskin (the program body sets the one it started
    // with).
    QString skin() const { return skin_; }
    void setskin(const QString &name);
    // Where the skin controller plugs in: drop the current theme's changes,
    // load a theme file, open the theme editor.
    std::function<void()> onrevertskin;
    std::function<void(const QString &themefile)> onloadtheme;
    std::function<void()> onmanagetheme;

    void changecursor(bool flag);
    void wcursorserver_ondataentered();
    void wslogan_ondataentered();
    void wcompanyname_ondataentered();
    void wcustomtext_ondataentered();
    void wfps_ondataentered();
    void wanimtype_ondataentered();
    // A language chosen in wlang is loaded at once.
    void wlang_onchange();

    void frmoptionsfo_onstatafterread();

    // The error text of the shared connection's most recent statement;
    // empty when that statement succeeded. (A save routine that has already
    // rolled back reads wmysql.getlasterrormessage(), which survives the
    // rollback statement.)
    QString getlasterrormessage() const;

    // The text the main window's animated caption shows: while no company
    // is open the program's slogan; when the company opens, by the caption
    // option; after the company record was saved, its motto.
    QString captiontext() const { return caption_; }

    // Value types of a right.
    enum class rightkind { boolean = 0, text = 1, integer = 2 };

    // The current user's value of a six-digit right id: a bool, a text or
    // an int by the right's value type; a right without a stored value
    // gives false, an empty text or 0. Before a login no right is on.
    QVariant getuserconfig(const QString &id) const;
    bool userright(const QString &id) const { return getuserconfig(id).toBool(); }
    // The report actions (with the action dialog) that four rights of the
    // user allow: designing, saving to a file, printing and the preview; a
    // list window's are "021001" to "021004".
    uint reportactions(const char *design = "021001", const char *save = "021002", const char *print = "021003",
                       const char *preview = "021004") const;
    // Loads the current user's rights (id -> (type, stored text)).
    void setuserrights(const QHash<QString, std::pair<rightkind, QString>> &rights);
    void clearuserrights();
    // Whether the current user has any rights rows loaded.
    bool hasuserrights() const { return !rights_.isEmpty(); }

    // Menu entries the user may not use are hidden (on) or only greyed (off).
    bool winvisibledisabled() const;
    void setwinvisibledisabled(bool on);

    // The company record's working date (`currentdate`); null when unset or
    // before a login.
    QDate companycurrentdate() const { return companycurrentdate_; }
    void setcompanycurrentdate(const QDate &d) { companycurrentdate_ = d; }

    // The current user's id (`sqluser`.`id`); empty before a login.
    QString currentuserid() const { return currentuserid_; }
    void setcurrentuserid(const QString &id) { currentuserid_ = id; }

    // Frames per second of the slogan animation (1 to 100, default 30).
    int fps() const;
    void setfps(int fps);
    // The animation interval of fps frames per second in microseconds.
    static int fpsintervalus(int fps);

    // The chosen language (file name in lang/ without ".lang").
    QString language() const { return language_; }
    void setlanguage(const QString &name);
    // Opens the chosen language (the first file of lang/ when none is
    // chosen). When it cannot be opened the built-in English texts are used
    // and the user is told why.
    void loadlanguage();

    // The shared actions (actnew, actsave, ...).
    tsharedactions *actions() const { return actions_; }
    // The shortcut editor over the listed shared actions (modal); the
    // shortcuts are kept in the options state file.
    void changeshortcuts();
    void updatelang() override;

    // The six business-rule evaluators and the datasource list of the
    // per-document sales totals that their formulas read.
    rules::tkelvoevaluator *wsalesdiscrules = nullptr;
    rules::tkelvoevaluator *wpaymentdiscrules = nullptr;
    rules::tkelvoevaluator *wsalesproductrewardrules = nullptr;
    rules::tkelvoevaluator *wsalespointrewardrules = nullptr;
    rules::tkelvoevaluator *wsalesmancommrules = nullptr;
    rules::tkelvoevaluator *wservicedoercommrules = nullptr;
    rules::tkelvodatasources *dsSalesSummary = nullptr;
    // Fills the language and theme lists and declares the rule variables
    // (once, with the descriptions of the language then current).
    void frmoptionsfo_oncreate();

    // The in-memory tables of the current document's sales totals per
    // supplier, factory and brand, which the rule formulas read through
    // dsSalesSummary as dsSupplierSummary, dsFactorySummary, dsBrandSummary.
    kit::DataSet *sqlsuppliersummary = nullptr;
    kit::DataSet *sqlFactorySummary = nullptr;
    kit::DataSet *sqlBrandSummary = nullptr;

    // The seven value lists of the drop-downs (fields `id` and `name`,
    // the names in the language current when the module loaded).
    kit::DataSet *sqlproducttype = nullptr;
    kit::DataSet *sqlsex = nullptr;
    kit::DataSet *sqlcategory = nullptr;
    kit::DataSet *sqlCreditType = nullptr;
    kit::DataSet *sqlsalesrulescat = nullptr;
    kit::DataSet *sqlpaymentdisckind = nullptr;
    kit::DataSet *sqlsalesruleskind = nullptr;
    // Fills the value lists and makes the customer and supplier balance
    // modules (once, after the module has loaded).
    void frmoptionsfo_onloaded();

    // The product statement over the product-type list and the open
    // company's picture option, and the factor between two units of the
    // open company (see app/productquery.h).
    QString getproductsql(bool withwhere, bool byalias, bool joined);
    // The product statement of the document windows: by alias when the
    // option says so, limited to the product groups the user may use
    // (right "008001", each id escaped by the client library); empty while
    // no company is open. `joined` names the product table "a".
    QString documentproductsql(bool joined);
    // A column of the company record (invalid while none is open).
    QVariant companyvalue(const QString &column) const;
    double getunitratio(const QString &fromunit, const QString &tounit) const;

    // The options state file "./config/config.sta".
    kit::StatFile *tstatfile1 = nullptr;

    // The one connection of the program to the company database, and the
    // transaction every dataset names.
    kit::tmysqlconnection wmysql;
    kit::SqlTransaction *wtrans = nullptr;

    // The session datasets, opened by the login and closed by the logout.
    kit::SqlQuery *sqlcompany = nullptr;
    kit::SqlQuery *sqluser = nullptr;
    kit::LookupBuffer *lbUsers = nullptr;
    kit::SqlQuery *sqluserconfig = nullptr;
    kit::SqlQuery *sqlcurrency = nullptr;
    kit::SqlQuery *sqlcountry = nullptr;
    kit::LookupBuffer *lbCountry = nullptr;
    kit::SqlQuery *sqlreligy = nullptr;
    kit::LookupBuffer *lbReligion = nullptr;
    kit::SqlQuery *sqlunits = nullptr;
    kit::LookupBuffer *lbUnits = nullptr;
    kit::SqlQuery *sqlunit2 = nullptr;
    // Opens the company, user (restricted to userid), currency, country and
    // religion datasets after a login; closesession closes them.
    void opensessiondatasets(const QString &userid);
    void sqlcompany_AfterOpen();
    void sqlcompany_AfterClose();
    // The company window has applied its changes to the company record.
    void sqlcompany_afterapplyupdate();

    // The company record's name and motto (empty before a login).
    QString companyname() const { return companyname_; }
    QString companymotto() const { return companymotto_; }
    void setcompany(const QString &name, const QString &motto);

    // The units of measure of the open company (read after each connect).
    const UnitList &units() const { return units_; }
    // Reads the shared unit list sqlunits again (the units window, after a
    // change was written), so conversions use the new figures at once.
    void readunits();

    // The connection's events: the session settings and the company's
    // lists after a connect, a reconnect when the server has gone away,
    // the date lists emptied after a disconnect.
    void wmysql_onafterconnect();
    void wmysql_onconnecterror(const std::exception &error, bool &handled);
    void wmysql_onafterdisconnect();

    // Whether the company database is connected.
    virtual bool isconnected() const { return wmysql.connected(); }
    // Writes one audit row (user, summary, code) when connected; errors are
    // the caller's to swallow or report.
    virtual void writeauditrow(const QString &summary, int code);
    // Closes the session datasets and disconnects (logout).
    virtual void closesession();

    // The statement logging of the connection: off around bulk work, then
    // back to the company's switch general_log (off while no company is
    // open).
    void disablegenerallog();
    void enablegenerallog();

protected:
    // Closing only hides the window; the main caption goes back to the title.
    void onclose() override;

signals:
    // The company record was opened or closed, or the caption option changed.
    void companychanged();
    // The shared connection's session was lost (false) or replaced by a
    // new one (true).
    void connectionstatechanged(bool reconnected);

private:
    void builddatasets();
    void buildwindow();
    void keepoptions();
    void applycaption(const QString &text);
    QString optioncaption() const;
    bool companyopen() const;
    QHash<QString, std::pair<rightkind, QString>> rights_;
    QDate companycurrentdate_;
    QString currentuserid_;
    QString companyname_, companymotto_;
    QString caption_;
    std::vector<std::unique_ptr<tdatasetsource>> summarysources_;
    UnitList units_;
    bool reconnecting_ = false;
    QString language_ = QStringLiteral("english-standard");
    QString skin_;
    bool filling_ = false;
    tsharedactions *actions_ = nullptr;
};

extern tfrmoptionsfo *frmoptionsfo;
