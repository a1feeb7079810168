#include "app/frmoptions.h"

#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "app/messages.h"
#include "app/rulevariables.h"
#include "reporting/rules/kelvoengtexts.h"
#include "reporting/rules/kelvoevaluator.h"
#include "kit/db/dataset.h"
#include "kit/db/field.h"
#include "kit/db/mysqlcursor.h"
#include "kit/db/sqlparams.h"
#include "kit/format.h"
#include "reporting/rules/kelvofunctions.h"
#include "kit/statfile.h"
#include "kit/widgets/shortcuteditor.h"

tfrmoptionsfo *frmoptionsfo = nullptr;

namespace {

// The unit texts of the expression functions, over the open company's units.
class tunitservices : public rules::EvalUnitServices {
public:
    QString qtytounitstext(const QString &defaultunit, const QString &currentunit, double quantity) override
    {
        return frmoptionsfo ? ::qtytounitstext(frmoptionsfo->units(), defaultunit, currentunit, quantity) : QString();
    }
    QString qtytounittext(const QString &defaultunit, const QString &currentunit, double quantity) override
    {
        return frmoptionsfo ? ::qtytounittext(frmoptionsfo->units(), defaultunit, currentunit, quantity) : QString();
    }
};

} // namespace

tfrmoptionsfo::tfrmoptionsfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmoptionsfo"));
    // Closing the options window only hides it.
    setfreeonclose(false);
    setcaptionkey(QStringLiteral("cap_options"));
    // The state file is made first so that it goes last: its final write
    // still finds the actions.
    tstatfile1 = new kit::StatFile(this, QStringLiteral("./config/config.sta"));
    tstatfile1->setCreatePath(true);
    actions_ = new tsharedactions(this);
    static tunitservices unitservices;
    rules::setunitservices(&unitservices);
    wmysql.onafterconnect = [this](kit::tmysqlconnection &) { wmysql_onafterconnect(); };
    wmysql.onconnecterror = [this](kit::tmysqlconnection &, const std::exception &e, bool &handled) {
        wmysql_onconnecterror(e, handled);
    };
    wmysql.onafterdisconnect = [this](kit::tmysqlconnection &) { wmysql_onafterdisconnect(); };
    dsSalesSummary = new rules::tkelvodatasources(this);
    dsSalesSummary->setObjectName(QStringLiteral("dsSalesSummary"));
    rules::tkelvoevaluator **evaluators[] = {&wsalesdiscrules,          &wpaymentdiscrules,
                                             &wsalesproductrewardrules, &wsalespointrewardrules,
                                             &wsalesmancommrules,       &wservicedoercommrules};
    const char *names[] = {"wsalesdiscrules",        "wpaymentdiscrules",  "wsalesproductrewardrules",
                           "wsalespointrewardrules", "wsalesmancommrules", "wservicedoercommrules"};
    for (int i = 0; i < 6; ++i) {
        *evaluators[i] = new rules::tkelvoevaluator(this);
        (*evaluators[i])->setObjectName(QString::fromLatin1(names[i]));
        if (*evaluators[i] != wpaymentdiscrules)
            (*evaluators[i])->setdatasource(dsSalesSummary);
    }
    // Shortcuts: one key per listed action, its portable text.
    tstatfile1->keep(
        QStringLiteral("shortcuts"),
        [this](const kit::StatSection &sec) {
            for (QAction *a : actions_->actions())
                if (sec.contains(a->objectName()))
                    a->setShortcut(QKeySequence(sec.readText(a->objectName()), QKeySequence::PortableText));
            actions_->updateshortcuthints();
        },
        [this](kit::StatSection &sec) {
            for (QAction *a : actions_->actions())
                if (actions_->definition(a->objectName())->group)
                    sec.writeText(a->objectName(), a->shortcut().toString(QKeySequence::PortableText));
        },
        this);
    tstatfile1->keep(
        QStringLiteral("language"),
        [this](const kit::StatSection &sec) { language_ = sec.readText(QStringLiteral("value"), language_); },
        [this](kit::StatSection &sec) { sec.writeText(QStringLiteral("value"), language_); }, this);
    tstatfile1->keep(
        QStringLiteral("winvisibledisabled"),
        [this](const kit::StatSection &sec) {
            winvisibledisabled_ = sec.readBool(QStringLiteral("value"), winvisibledisabled_);
        },
        [this](kit::StatSection &sec) { sec.writeBool(QStringLiteral("value"), winvisibledisabled_); }, this);
}

void tfrmoptionsfo::frmoptionsfo_onloaded()
{
    struct tlist {
        kit::DataSet **dataset;
        const char *name;
        int namesize;
        std::vector<const char *> keys; // row i has id i
    };
    const tlist lists[] = {
        {&sqlproducttype, "sqlproducttype", 30, {"str_inventory", "str_service", "str_package"}},
        {&sqlsex, "sqlsex", 9, {"str_male", "str_female"}},
        {&sqlcategory, "sqlcategory", 30, {"str_personal", "str_corporate"}},
        {&sqlCreditType, "sqlCreditType", 30, {"str_creditlimitnominal", "str_creditlimitcount"}},
        {&sqlsalesrulescat, "sqlsalesrulescat", 30, {"str_product", "str_transaction"}},
        {&sqlpaymentdisckind, "sqlpaymentdisckind", 30, {"str_percentdisc", "str_valuedisc"}},
        {&sqlsalesruleskind, "sqlsalesruleskind", 30, {"str_salesprice", "str_percentdisc", "str_valuedisc"}},
    };
    for (const tlist &l : lists) {
        if (*l.dataset)
            continue;
        auto *ds = new kit::DataSet(QString::fromLatin1(l.name), this);
        ds->addField(QStringLiteral("id"), kit::FieldType::Integer);
        ds->addField(QStringLiteral("name"), kit::FieldType::String, l.namesize);
        ds->open();
        for (std::size_t i = 0; i < l.keys.size(); ++i) {
            ds->append();
            ds->fieldByName(QStringLiteral("id"))->setAsInteger(static_cast<qint64>(i));
            ds->fieldByName(QStringLiteral("name"))->setAsString(getstr(QString::fromLatin1(l.keys[i])));
            ds->post();
        }
        ds->first();
        *l.dataset = ds;
    }
}

void tfrmoptionsfo::frmoptionsfo_oncreate()
{
    for (rules::tkelvoevaluator *e : {wsalesdiscrules, wpaymentdiscrules, wsalesproductrewardrules,
                                      wsalespointrewardrules, wsalesmancommrules, wservicedoercommrules})
        declarerulevariables(*e, e->objectName());
}

void tfrmoptionsfo::updatelang()
{
    tdockform::updatelang();
    actions_->updatelang();
}

void tfrmoptionsfo::changeshortcuts()
{
    QList<kit::ShortcutEditor::Item> items;
    for (QAction *a : actions_->actions()) {
        const tsharedactiondef *d = actions_->definition(a->objectName());
        if (d && d->group)
            items.append({QString::fromLatin1(d->group), QString::fromLatin1(d->displayname), a});
    }
    kit::ShortcutEditor editor(items, window());
    editor.setWindowTitle(getlabel(QStringLiteral("lbl_changeshortcut")));
    if (editor.exec() == QDialog::Accepted) {
        actions_->updateshortcuthints();
        tstatfile1->writeStat();
    }
}

QVariant tfrmoptionsfo::getuserconfig(const QString &id) const
{
    // A right the user has no value for reads as the empty value: false,
    // an empty text and 0 alike.
    const auto it = rights_.constFind(id);
    if (it == rights_.constEnd())
        return QVariant();
    const auto &[kind, value] = it.value();
    switch (kind) {
    case rightkind::boolean:
        return QVariant(value == QLatin1String("True"));
    case rightkind::text:
        return QVariant(value);
    case rightkind::integer: {
        // A stored value that is no whole number reads as 0.
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        return QVariant(ok ? v : 0);
    }
    }
    return QVariant();
}

void tfrmoptionsfo::setuserrights(const QHash<QString, std::pair<rightkind, QString>> &rights)
{
    rights_ = rights;
}

void tfrmoptionsfo::clearuserrights()
{
    rights_.clear();
}

void tfrmoptionsfo::setcompany(const QString &name, const QString &motto)
{
    companyname_ = name;
    companymotto_ = motto;
    emit companychanged();
}

void tfrmoptionsfo::writeauditrow(const QString &summary, int code)
{
    const LogRow row = makeLogRow(currentuserid_, summary, code);
    writeLogRow(row, [this](const QString &sql, const LogParams &params) {
        kit::SqlParams values;
        for (const auto &[name, value] : params)
            values.add(name).setValue(value);
        const kit::ParsedSql parsed = kit::parseSqlParams(sql);
        wmysql.execute(kit::expandSqlParams(
            parsed, [&values](const QString &n) -> const kit::SqlParam * { return values.find(n); }, &wmysql,
            QStringLiteral("sqllog")));
    });
}

void tfrmoptionsfo::closesession()
{
    wmysql.close();
    companyname_.clear();
    companymotto_.clear();
    emit companychanged();
    clearuserrights();
    companycurrentdate_ = QDate();
    currentuserid_.clear();
}

void tfrmoptionsfo::loadlanguage()
{
    if (language_.isEmpty()) {
        const QStringList files = languagefiles();
        if (!files.isEmpty())
            language_ = files.first();
    }
    try {
        changelanguage(language_);
        rules::setenginelanguage(tlangtexts::instance().textlanguage());
    } catch (const std::exception &e) {
        loadbuiltinlanguage();
        showmessagesound(getstr(QStringLiteral("str_langfilefailed")).arg(language_, QString::fromUtf8(e.what())),
                         getcaption(QStringLiteral("cap_warning")), 1);
    }
    updatelang();
}

void tfrmoptionsfo::wmysql_onafterconnect()
{
    // utf8mb4 rather than the three-byte utf8, so that every character a
    // user types survives the round trip.
    wmysql.executeDirect(QStringLiteral("SET NAMES utf8mb4"));
    wmysql.executeDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    if (wmysql.DatabaseName == QLatin1String("mysql"))
        return;
    try {
        units_.clear();
        {
            kit::tmysqlcursor cur(wmysql);
            cur.executeText("select unit,quantity,qtyfrom,description from units order by unit");
            if (cur.hasResult()) {
                cur.describe();
                while (cur.fetch())
                    units_.append({QString::fromUtf8(cur.columnText(0)), QString::fromUtf8(cur.columnText(1)).toDouble(),
                                   QString::fromUtf8(cur.columnText(2)), QString::fromUtf8(cur.columnText(3))});
            }
        }
        const std::pair<const char *, void (*)(double)> lists[] = {
            {"select date_format(adate,'%Y-%m-%d') from holidays order by adate", rules::addholiday},
            {"select date_format(adate,'%Y-%m-%d') from discountdays order by adate", rules::adddiscountday}};
        for (const auto &[sql, add] : lists) {
            kit::tmysqlcursor cur(wmysql);
            cur.executeText(sql);
            if (!cur.hasResult())
                continue;
            cur.describe();
            while (cur.fetch()) {
                const QDate d = QDate::fromString(QString::fromUtf8(cur.columnText(0)), Qt::ISODate);
                if (d.isValid())
                    add(kit::dayNumberFromDateTime(QDateTime(d, QTime(0, 0))));
            }
        }
    } catch (const std::exception &) {
        // A company without these tables works without the lists.
    }
}

void tfrmoptionsfo::wmysql_onconnecterror(const std::exception &, bool &handled)
{
    handled = false;
    // One reopening per failure: a server that stays away ends the attempt.
    if (wmysql.lasterror() != 2006 || reconnecting_)
        return;
    reconnecting_ = true;
    showmessagesound(QStringLiteral("Reconnecting..."), {}, 1);
    try {
        wmysql.close();
        wmysql.open();
    } catch (const std::exception &) {
        // The original failure is passed on by the connection.
    }
    reconnecting_ = false;
}

void tfrmoptionsfo::wmysql_onafterdisconnect()
{
    rules::holidaylist().clear();
    rules::discountdaylist().clear();
}
