/*
 * Fetches addresses through one libcurl handle that the object owns from constructor to
 * destructor. get() clears the handle's options, lets collect() gather the body in a local answer,
 * and turns a failure into HttpError. Because calls share the handle, one object must not run
 * get() on two threads at once.
 */
#include "kit/httpclient.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace kit {
namespace {

struct tanswer {
    QByteArray body;
    qint64 maxbytes = 0;
    bool toolong = false;
};

size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *a = static_cast<tanswer *>(target);
    const qint64 n = qint64(size * count);
    // Tested before the append, so the body never exceeds the bound: with maxbytes 10 and 8 bytes
    // held, a block of 3 is refused whole.
    if (a->maxbytes > 0 && a->body.size() + n > a->maxbytes) {
        a->toolong = true;
        return 0; // stops the transfer
    }
    a->body.append(data, qsizetype(n));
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
    tanswer answer;
    answer.maxbytes = maxbytes;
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
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    const CURLcode rc = curl_easy_perform(c);
    // The buffer is local, so the handle must let go of it before get() returns or throws.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // Tested before rc, because a transfer stopped by collect() also ends in a curl error, which
    // would hide the reason.
    if (answer.toolong)
        throw HttpError("the answer is longer than " + std::to_string(maxbytes) + " bytes");
    if (rc != CURLE_OK)
        throw HttpError(error[0] ? error : curl_easy_strerror(rc));
    return answer.body;
}

QString percentencoded(const QString &value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

} // namespace kit
