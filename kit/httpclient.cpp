#include "kit/httpclient.h"

#include <curl/curl.h>

#include <mutex>

namespace kit {
namespace {

size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

HttpClient::HttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (curl_)
        curl_easy_cleanup(static_cast<CURL *>(curl_));
}

QByteArray HttpClient::get(const QString &url)
{
    auto *c = static_cast<CURL *>(curl_);
    if (!c)
        throw HttpError("the HTTP client could not be set up");
    curl_easy_reset(c);
    QByteArray body;
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(timeoutseconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK)
        throw HttpError(error[0] ? error : curl_easy_strerror(rc));
    return body;
}

QString percentencoded(const QString &value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

} // namespace kit
