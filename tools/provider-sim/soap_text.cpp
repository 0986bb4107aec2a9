/*
 * Reads a SOAP request body into its operation name and ordered parameters, and builds the UTF-8
 * reply and fault envelopes sent back. parseSoapRequest walks the body with a stream reader and
 * counts element depth: the Body element comes first, then its first child is taken as the
 * operation and that child's children as parameters. readAllText gathers each parameter's text,
 * and both builders escape their text with escapeXmlText.
 */
#include "tools/provider-sim/soap_text.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace providersim {

namespace {

// The text of the element just started and of every element inside it, read without
// recursion however deep they nest.
QString readAllText(QXmlStreamReader &reader)
{
    QString text;
    // Depth starts at 1 for the element already started and reaches 0 at that element's own end,
    // so the reader is left just past it. Nested elements add only their text, so
    // <text>a<b/>c</text> gives "ac".
    for (int depth = 1; depth > 0;) {
        reader.readNext();
        // A truncated body ends the loop early, keeping the text read so far.
        if (reader.atEnd())
            break;
        if (reader.isStartElement())
            ++depth;
        else if (reader.isEndElement())
            --depth;
        else if (reader.isCharacters() || reader.isEntityReference())
            text += reader.text();
    }
    return text;
}

} // namespace

QString SoapRequest::parameter(const QString &name) const
{
    for (const auto &parameter : parameters) {
        // With duplicate names the first one wins, and a missing name gives a null QString.
        if (parameter.first == name)
            return parameter.second;
    }
    return QString();
}

SoapRequest parseSoapRequest(const QByteArray &body)
{
    SoapRequest request;
    // Read from a device, the reader decodes a block at a time instead of the whole body at
    // once. Fed with addData instead, it took several times as long on a large text, most of
    // it in reallocations.
    QBuffer device;
    // fromRawData wraps the body without copying it, and the body outlives the buffer because both
    // last through this call.
    device.setData(QByteArray::fromRawData(body.constData(), body.size()));
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    int depth = 0;
    int bodyDepth = -1;
    for (;;) {
        reader.readNext();
        if (reader.atEnd())
            break;
        // A document type declaration stops parsing at once and leaves wellFormed false.
        if (reader.tokenType() == QXmlStreamReader::DTD) {
            request.declaresDocumentType = true;
            return request;
        }
        if (reader.isStartElement()) {
            ++depth;
            // name() is the local name, so Body matches whatever prefix the envelope uses.
            if (bodyDepth < 0 && reader.name() == u"Body") {
                bodyDepth = depth;
            } else if (bodyDepth > 0 && depth == bodyDepth + 1 && request.operation.isEmpty()) {
                request.operation = reader.name().toString();
            } else if (bodyDepth > 0 && depth == bodyDepth + 2) {
                const QString name = reader.name().toString();
                const QString value = readAllText(reader);
                request.parameters.append({name, value});
                // readAllText has already consumed the parameter's end element, which this loop
                // never sees, so depth is lowered here instead.
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // A body with no operation element counts as malformed even when the XML parses.
    request.wellFormed = !reader.hasError() && !request.operation.isEmpty();
    return request;
}

QString escapeXmlText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        // Kept as a reference because an XML parser normalises a literal carriage return to a line
        // feed.
        case u'\r':
            escaped += QStringLiteral("&#13;");
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

QByteArray soapResponse(const QString &operation, const QString &result)
{
    // An empty result becomes a self-closing element, such as <SendResult />.
    const QString value =
        result.isEmpty()
            ? QStringLiteral("<%1Result />").arg(operation)
            : QStringLiteral("<%1Result>%2</%1Result>").arg(operation, escapeXmlText(result));
    // The multi-argument arg fills all placeholders in one pass, so a "%1" inside the escaped
    // result is not substituted again.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
                          "<soap:Body><%1Response xmlns=\"%2\">%3</%1Response></soap:Body>"
                          "</soap:Envelope>")
        .arg(operation, ServiceNamespace, value)
        .toUtf8();
}

QByteArray soapFault(const QString &code, const QString &text)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                          "<soap:Body><soap:Fault><faultcode>%1</faultcode>"
                          "<faultstring>%2</faultstring><detail /></soap:Fault></soap:Body>"
                          "</soap:Envelope>")
        .arg(escapeXmlText(code), escapeXmlText(text))
        .toUtf8();
}

} // namespace providersim
