#pragma once
// kit::HttpClient: GET of a full address into bytes, over libcurl. A failed
// request (no network, a refused connection, a time-out, an HTTP status of
// 400 or more) raises HttpError with the reason.
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace kit {

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    virtual QByteArray get(const QString &url);
    // Seconds a request may take, connecting included.
    int timeoutseconds = 20;
    // The most bytes an answer may hold (0: no bound); a longer one is not
    // read further and raises HttpError.
    qint64 maxbytes = 0;

private:
    void *curl_ = nullptr;
};

// Percent-encodes a value for a query (every byte but letters, digits and
// "-._~"), as UTF-8.
QString percentencoded(const QString &value);

} // namespace kit
