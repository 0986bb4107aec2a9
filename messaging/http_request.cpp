/*
 * Runs one request to the provider through a libcurl easy handle and turns its failures into
 * SoapError. appendReply is the write callback: it appends chunks into a ReplyBuffer on
 * PerformHttpRequest's stack until the size cap, then refuses. NewCurlHandle sets up libcurl
 * globally once before handing out handles.
 */
#include "messaging/http_request.h"

#include "messaging/provider_settings.h"

#include <mutex>

namespace {

struct ReplyBuffer {
    QByteArray *reply;
    qsizetype maximum;
    bool tooLong = false;
};

size_t appendReply(char *data, size_t size, size_t count, void *target)
{
    auto *buffer = static_cast<ReplyBuffer *>(target);
    const auto bytes = static_cast<qsizetype>(size * count);
    // For example, with a maximum of 1000 and 900 bytes held, a 200-byte chunk makes 1100. It is
    // dropped whole and the transfer stops, while 100 bytes would still fit.
    if (buffer->reply->size() + bytes > buffer->maximum) {
        // Anything but the full count makes libcurl stop the transfer.
        buffer->tooLong = true;
        return 0;
    }
    buffer->reply->append(data, bytes);
    return size * count;
}

} // namespace

long PerformHttpRequest(CURL *curl, const SoapTimeouts &timeouts, QByteArray &reply)
{
    // WRITEDATA points at this local buffer, which is valid because curl_easy_perform returns
    // before the buffer goes out of scope.
    ReplyBuffer buffer{&reply, ProviderSettings.MaximumReplyBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl has no separate send and receive time-outs; the request as a whole may take
    // the three together, the connection alone no more than its own.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(timeouts.ConnectMilliseconds));
    // Timeouts of 5000, 10000 and 30000 ms give a whole-request limit of 45000 ms, while
    // connecting alone stays within 5000.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(timeouts.ConnectMilliseconds) + timeouts.SendMilliseconds
                         + timeouts.ReceiveMilliseconds);
    const CURLcode result = curl_easy_perform(curl);
    // This is checked before the result code, because the aborted transfer also returns an error
    // that would otherwise read as a transport failure.
    if (buffer.tooLong)
        throw SoapError(SoapError::Kind::BadReply,
                        QStringLiteral("the reply is longer than %1 bytes").arg(buffer.maximum));
    if (result == CURLE_OPERATION_TIMEDOUT)
        throw SoapError(SoapError::Kind::Timeout, QString::fromUtf8(curl_easy_strerror(result)));
    if (result != CURLE_OK)
        throw SoapError(SoapError::Kind::Transport, QString::fromUtf8(curl_easy_strerror(result)));
    long status = 0;
    // Any status the server sent comes back, 4xx and 5xx included; callers judge it.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

CurlHandle NewCurlHandle()
{
    static std::once_flag once;
    // call_once keeps global setup to a single run, even when handles are created from several
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlHandle handle(curl_easy_init());
    if (!handle)
        throw SoapError(SoapError::Kind::Transport, QStringLiteral("no network handle"));
    return handle;
}
