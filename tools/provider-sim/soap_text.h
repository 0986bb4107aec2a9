#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The simulator's side of the SOAP 1.1 document/literal framing.
namespace providersim {

inline const QString ServiceNamespace = QStringLiteral("http://tempuri.org/");

struct SoapRequest {
    bool wellFormed = false;
    // The request declared a document type; it is read no further, so no entity is expanded.
    bool declaresDocumentType = false;
    QString operation;
    // Parameters in the order they came.
    QList<QPair<QString, QString>> parameters;

    QString parameter(const QString &name) const;
};

SoapRequest parseSoapRequest(const QByteArray &body);
// A 200 reply carrying one result value.
QByteArray soapResponse(const QString &operation, const QString &result);
// A fault body (sent with HTTP 500).
QByteArray soapFault(const QString &code, const QString &text);
// Text escaped for XML content; a carriage return is kept as a character reference.
QString escapeXmlText(const QString &text);

} // namespace providersim
