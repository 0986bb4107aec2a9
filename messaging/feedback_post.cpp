/*
 * Posts the feedback form to the provider's feedback page with libcurl and returns the HTTP status
 * and the reply body decoded as UTF-8.
 */
#include "messaging/feedback_post.h"

#include "messaging/http_request.h"

#include <QUrl>

namespace {

QByteArray formField(const char *name, const QString &value)
{
    // The value is percent-encoded as UTF-8, and the field name is written as given.
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

FeedbackReply PostFeedback(const QString &host, const QString &name, const QString &info)
{
    QString base = host.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    const QByteArray url = (base + FeedbackPagePath).toUtf8();
    const QByteArray body = formField("action", QStringLiteral("1")) + '&'
                            + formField("name", name) + '&' + formField("info", info);

    CurlHandle handle = NewCurlHandle();
    CURL *curl = handle.get();
    SoapTimeouts timeouts;
    SoapBeforeExecute(timeouts);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // body must stay alive until the request ends, because CURLOPT_POSTFIELDS does not copy the
    // data; the explicit size keeps curl from measuring it with strlen.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    FeedbackReply reply;
    QByteArray bytes;
    reply.status = PerformHttpRequest(curl, timeouts, bytes);
    reply.text = QString::fromUtf8(bytes);
    return reply;
}
