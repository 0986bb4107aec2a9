#pragma once

#include <QString>

// Posts a picture to the provider's partner upload page of the command host as a multipart
// form ("LoginName", "Password", file part "Myfile" sent as text/plain), following redirects
// with the cookies they set. Returns the reply text; throws SoapError when the request fails.
QString PostPartnerFileUpload(const QString &loginName, const QString &password,
                              const QString &filePath);
