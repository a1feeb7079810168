/*
 * Builds the update service's addresses, fetches them and turns the answers into fields and
 * records. Each query of the class goes through fetch() and gives nothing when its text stays
 * empty; otherwise the text is split at tabs, and for the full list first at "~".
 */
#include "admin/updatecheck.h"

#include "kit/httpclient.h"

namespace {

QString trimmed(const QString &s)
{
    // At the front only blanks go, so a leading line break stays, while at the end everything
    // below code 33 goes. A text of blanks alone ends with from == to and gives an empty string.
    qsizetype from = 0;
    while (from < s.size() && s[from] == QLatin1Char(' '))
        ++from;
    qsizetype to = s.size();
    while (to > from && s[to - 1].unicode() < 33)
        --to;
    return s.mid(from, to - from);
}

} // namespace

QStringList updatefields(const QString &record)
{
    QStringList out;
    for (const QString &f : record.split(QLatin1Char('\t')))
        out << trimmed(f);
    return out;
}

QList<QStringList> updaterecords(const QString &answer)
{
    QList<QStringList> out;
    for (const QString &piece : answer.split(QLatin1Char('~'))) {
        const QString record = trimmed(piece);
        if (!record.isEmpty())
            out << updatefields(record);
    }
    return out;
}

QString newversionaddress(const QString &base)
{
    return base + QStringLiteral("version/newversion2");
}

QString versionhistoryaddress(const QString &base, const QString &version)
{
    return base + QStringLiteral("version/list2?version=") +
           kit::percentencoded(QLatin1Char('"') + version + QLatin1Char('"')) +
           QStringLiteral("&page=1&count=1");
}

QString allhistoriesaddress(const QString &base)
{
    return base + QStringLiteral("version/list2?page=1&count=10000");
}

tupdatecheck::tupdatecheck(kit::HttpClient &client, QString base, std::function<void(const QString &)> failed)
    : client_(client), base_(std::move(base)), failed_(std::move(failed))
{
}

QString tupdatecheck::fetch(const QString &address)
{
    // An empty answer uses up an attempt without a word to failed_. An HttpError is reported and
    // the next attempt follows; any other exception leaves the loop at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            const QString answer = QString::fromLocal8Bit(client_.get(address));
            if (!answer.isEmpty())
                return answer;
        } catch (const kit::HttpError &e) {
            if (failed_)
                failed_(QString::fromUtf8(e.what()));
        }
    }
    return {};
}

std::optional<tupdateversion> tupdatecheck::newestversion()
{
    const QString answer = fetch(newversionaddress(base_));
    if (answer.isEmpty())
        return std::nullopt;
    const QStringList f = updatefields(answer);
    // value() gives an empty string for a field that is not there, so an answer without a tab has
    // a version and an empty date.
    return tupdateversion{f.value(0), f.value(1)};
}

std::optional<QList<QStringList>> tupdatecheck::versionhistory(const QString &version)
{
    const QString answer = fetch(versionhistoryaddress(base_, version));
    if (answer.isEmpty())
        return std::nullopt;
    return QList<QStringList>{updatefields(answer)};
}

std::optional<QList<QStringList>> tupdatecheck::allhistories()
{
    const QString answer = fetch(allhistoriesaddress(base_));
    if (answer.isEmpty())
        return std::nullopt;
    return updaterecords(answer);
}
