/*
 * Uploads a local file and the partner's login fields as a multipart form to the provider's
 * command endpoint through libcurl, and returns the reply body. The file is read whole into
 * memory. The form carries LoginName, Password and the file as Myfile. Redirects are followed as
 * posts, and failures surface as a SoapError of the Transport or HttpStatus kind.
 */
#include "messaging/partner_upload.h"

#include "messaging/http_request.h"
#include "messaging/provider_settings.h"
#include "messaging/soap_client.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <memory>

namespace {


// Lets unique_ptr free the easy handle and the form through libcurl's own functions on every exit,
// thrown errors included.
struct CurlHandleDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};

void addField(curl_mime *form, const char *name, const QByteArray &value)
{
    curl_mimepart *part = curl_mime_addpart(form);
    curl_mime_name(part, name);
    curl_mime_data(part, value.constData(), static_cast<size_t>(value.size()));
}

} // namespace

QString PostPartnerFileUpload(const QString &loginName, const QString &password,
                              const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw SoapError(SoapError::Kind::Transport, QStringLiteral("cannot read %1").arg(filePath));
    const QByteArray content = file.readAll();
    // Only the base name goes in the part's file name, encoded for the local file system.
    const QByteArray fileName = QFile::encodeName(QFileInfo(filePath).fileName());

    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::unique_ptr<CURL, CurlHandleDeleter> handle(curl_easy_init());
    if (!handle)
        throw SoapError(SoapError::Kind::Transport, QStringLiteral("no network handle"));
    CURL *curl = handle.get();
    std::unique_ptr<curl_mime, CurlMimeDeleter> form(curl_mime_init(curl));
    addField(form.get(), "LoginName", loginName.toUtf8());
    addField(form.get(), "Password", password.toUtf8());
    curl_mimepart *part = curl_mime_addpart(form.get());
    curl_mime_name(part, "Myfile");
    curl_mime_filename(part, fileName.constData());
    curl_mime_type(part, "text/plain");
    curl_mime_data(part, content.constData(), static_cast<size_t>(content.size()));

    SoapTimeouts timeouts;
    // The timeouts are prepared by SoapBeforeExecute and then handed to PerformHttpRequest.
    SoapBeforeExecute(timeouts);
    // The endpoint and the path are joined as they stand, with no separator added.
    const QByteArray url = (ProviderSettings.CommandEndpoint + PartnerUploadPath).toUtf8();
    QByteArray reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form.get());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A redirected form is posted again, not turned into a GET.
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // At most five hops, each only over http or https.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An empty cookie file name turns on libcurl's in-memory cookies without reading a file, so
    // cookies set during a redirect go with the next request.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    const long status = PerformHttpRequest(curl, timeouts, reply);
    // Any status but 200 throws, and the reply body is then discarded.
    if (status != 200)
        throw SoapError(SoapError::Kind::HttpStatus, QStringLiteral("HTTP status %1").arg(status));
    return QString::fromUtf8(reply);
}
