#pragma once
// The shared data module and options window. It exists from start-up to
// the end of the run; every window reaches the connection, the current
// user's rights, the company record and the options through it.
#include "app/childform.h"
#include "app/helpers.h"
#include "app/sharedactions.h"
#include "kit/db/mysqlconnection.h"

#include <QDate>
#include <QHash>
#include <QVariant>

namespace kit {
class StatFile;
class DataSet;
}
namespace rules {
class tkelvoevaluator;
class tkelvodatasources;
}

class tfrmoptionsfo : public tdockform {
    Q_OBJECT
public:
    explicit tfrmoptionsfo(QWidget *parent = nullptr);

    // Value types of a right.
    enum class rightkind { boolean = 0, text = 1, integer = 2 };

    // The current user's value of a six-digit right id: a bool, a text or
    // an int by the right's value type; a right without a stored value
    // gives false, an empty text or 0. Before a login no right is on.
    QVariant getuserconfig(const QString &id) const;
    bool userright(const QString &id) const { return getuserconfig(id).toBool(); }
    // Loads the current user's rights (id -> (type, stored text)).
    void setuserrights(const QHash<QString, std::pair<rightkind, QString>> &rights);
    void clearuserrights();
    // Whether the current user has any rights rows loaded.
    bool hasuserrights() const { return !rights_.isEmpty(); }

    // Menu entries the user may not use are hidden (on) or only greyed (off).
    bool winvisibledisabled() const { return winvisibledisabled_; }
    void setwinvisibledisabled(bool on) { winvisibledisabled_ = on; }

    // The company record's working date (`currentdate`); null when unset or
    // before a login.
    QDate companycurrentdate() const { return companycurrentdate_; }
    void setcompanycurrentdate(const QDate &d) { companycurrentdate_ = d; }

    // The current user's id (`sqluser`.`id`); empty before a login.
    QString currentuserid() const { return currentuserid_; }
    void setcurrentuserid(const QString &id) { currentuserid_ = id; }

    // Frames per second of the slogan animation (1 to 100, default 30).
    int fps() const { return fps_; }
    void setfps(int fps) { fps_ = qBound(1, fps, 100); }

    // The chosen language (file name in lang/ without ".lang").
    QString language() const { return language_; }
    void setlanguage(const QString &name) { language_ = name; }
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
    // Declares the rule variables (once, with the descriptions of the
    // language then current).
    void frmoptionsfo_oncreate();

    // The seven value lists of the drop-downs (fields `id` and `name`,
    // the names in the language current when the module loaded).
    kit::DataSet *sqlproducttype = nullptr;
    kit::DataSet *sqlsex = nullptr;
    kit::DataSet *sqlcategory = nullptr;
    kit::DataSet *sqlCreditType = nullptr;
    kit::DataSet *sqlsalesrulescat = nullptr;
    kit::DataSet *sqlpaymentdisckind = nullptr;
    kit::DataSet *sqlsalesruleskind = nullptr;
    // Fills the value lists (once, after the module has loaded).
    void frmoptionsfo_onloaded();

    // The options state file "./config/config.sta".
    kit::StatFile *tstatfile1 = nullptr;

    // The one connection of the program to the company database.
    kit::tmysqlconnection wmysql;

    // The company record's name and motto (empty before a login).
    QString companyname() const { return companyname_; }
    QString companymotto() const { return companymotto_; }
    void setcompany(const QString &name, const QString &motto);

    // The units of measure of the open company (read after each connect).
    const UnitList &units() const { return units_; }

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

signals:
    // The company record was opened or closed.
    void companychanged();

private:
    QHash<QString, std::pair<rightkind, QString>> rights_;
    QDate companycurrentdate_;
    QString currentuserid_;
    int fps_ = 30;
    bool winvisibledisabled_ = true;
    QString companyname_, companymotto_;
    UnitList units_;
    bool reconnecting_ = false;
    QString language_ = QStringLiteral("english-standard");
    tsharedactions *actions_ = nullptr;
};

extern tfrmoptionsfo *frmoptionsfo;
