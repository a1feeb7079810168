#include "app/frmoptions.h"

#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/logtransactions.h"
#include "app/messages.h"
#include "kit/db/sqlparams.h"
#include "kit/statfile.h"
#include "kit/widgets/shortcuteditor.h"

tfrmoptionsfo *frmoptionsfo = nullptr;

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
    } catch (const std::exception &e) {
        loadbuiltinlanguage();
        showmessagesound(getstr(QStringLiteral("str_langfilefailed")).arg(language_, QString::fromUtf8(e.what())),
                         getcaption(QStringLiteral("cap_warning")), 1);
    }
    updatelang();
}
