#pragma once
// Asking the maker's update service which version is the newest and what
// changed: the requests, the reading of the answers (records of tab-separated
// fields, records apart by "~") and the three attempts of each request.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kit {
class HttpClient;
}

// The fields of one record: split at tabs, each without its leading blanks
// and its trailing characters below code 33.
QStringList updatefields(const QString &record);
// The records of an answer split at "~"; empty pieces are no records.
QList<QStringList> updaterecords(const QString &answer);

// The three addresses, under the service's base address (which ends before
// "version/"). The version value goes between double quotes, the whole
// value percent-encoded.
QString newversionaddress(const QString &base);
QString versionhistoryaddress(const QString &base, const QString &version);
QString allhistoriesaddress(const QString &base);

struct tupdateversion {
    QString version;
    QString date;
};

class tupdatecheck {
public:
    // `failed` is told the reason of every failed request.
    tupdatecheck(kit::HttpClient &client, QString base, std::function<void(const QString &)> failed);

    // Up to three attempts each; nothing when every attempt failed or gave
    // an empty answer.
    std::optional<tupdateversion> newestversion();
    std::optional<QList<QStringList>> versionhistory(const QString &version);
    std::optional<QList<QStringList>> allhistories();

private:
    QString fetch(const QString &address);

    kit::HttpClient &client_;
    QString base_;
    std::function<void(const QString &)> failed_;
};
