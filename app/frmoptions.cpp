#include "app/frmoptions.h"

#include "app/langfile.h"
#include "app/langtexts.h"
#include "app/messages.h"

tfrmoptionsfo *frmoptionsfo = nullptr;

tfrmoptionsfo::tfrmoptionsfo(QWidget *parent) : tdockform(parent)
{
    setObjectName(QStringLiteral("frmoptionsfo"));
    // Closing the options window only hides it.
    setfreeonclose(false);
    setcaptionkey(QStringLiteral("cap_options"));
}

QVariant tfrmoptionsfo::getuserconfig(const QString &id) const
{
    const auto it = rights_.constFind(id);
    if (it == rights_.constEnd())
        return QVariant(false);
    const auto &[kind, value] = it.value();
    switch (kind) {
    case rightkind::boolean:
        return QVariant(value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    case rightkind::text:
        return QVariant(value);
    case rightkind::integer: {
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        return QVariant(ok ? v : 0);
    }
    }
    return QVariant(false);
}

void tfrmoptionsfo::setuserrights(const QHash<QString, std::pair<rightkind, QString>> &rights)
{
    rights_ = rights;
}

void tfrmoptionsfo::clearuserrights()
{
    rights_.clear();
}

void tfrmoptionsfo::writeauditrow(const QString &, int) {}

void tfrmoptionsfo::closesession()
{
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
