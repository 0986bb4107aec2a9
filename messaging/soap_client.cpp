/*
 * Builds SOAP 1.1 envelopes, posts them with libcurl and takes a single result value or a fault's
 * text out of the reply. A call runs from Invoke or InvokeWithPayload to a builder that makes one
 * or three byte pieces. It then goes to post, which fills the time-outs through the before-execute
 * handler, streams the pieces through readBody and passes the reply to ReadSoapResult. The reader
 * walks the reply as a stream and tracks element depth against the depth of Body. It refuses
 * document types, nesting that is too deep and replies that are too long. libcurl's global setup
 * runs once, on the first post.
 */
#include "messaging/soap_client.h"

#include "messaging/http_request.h"

#include "messaging/provider_settings.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Written on the envelope elements and also required when a reply's Body and Fault are matched; a
// Body in any other namespace is not recognised.
const QString EnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Envelope, body, response, result and a little inside it: a reply nested deeper is not one.
constexpr int MaximumReplyDepth = 32;

// std::call_once runs the global setup exactly once, even when the first posts come from several
// threads at the same time.
void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}


// Text with every carriage return as a character reference, so CR LF survives the parser.
void writeText(QXmlStreamWriter &writer, const QString &text)
{
    // Each pass writes the run before the next CR and then the reference. For "a\r\nb" that is
    // "a", then &#13;, then "\nb" on the last pass, where no CR is left.
    qsizetype start = 0;
    for (;;) {
        const qsizetype carriageReturn = text.indexOf(u'\r', start);
        if (carriageReturn < 0) {
            writer.writeCharacters(text.mid(start));
            return;
        }
        writer.writeCharacters(text.mid(start, carriageReturn - start));
        writer.writeEntityReference(QStringLiteral("#13"));
        start = carriageReturn + 1;
    }
}

// Marked noreturn so that callers can use it on paths that would otherwise have to return a value.
[[noreturn]] void refuseReply(const QString &reason)
{
    throw SoapError(SoapError::Kind::BadReply, reason);
}

// Called right after a start element raises the depth, so the Envelope itself counts as depth 1.
void checkDepth(int depth)
{
    if (depth > MaximumReplyDepth)
        refuseReply(QStringLiteral("the reply nests deeper than %1").arg(MaximumReplyDepth));
}

// The text of the element just started at `depth`, with the text of every element inside
// it, read without recursion; refused past MaximumReplyDepth or `maximum` characters.
QString readAllText(QXmlStreamReader &reader, int depth, qsizetype maximum)
{
    QString text;
    // `depth` is the depth of the element already started. The loop ends on the end element that
    // takes the depth below it, or when the stream runs out.
    for (const int startDepth = depth; depth >= startDepth && !reader.atEnd();) {
        reader.readNext();
        if (reader.isStartElement()) {
            checkDepth(++depth);
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isCharacters() || reader.isEntityReference()) {
            // Checked before appending, so the reply is refused as soon as the collected text
            // would pass `maximum`.
            if (text.size() + reader.text().size() > maximum)
                refuseReply(QStringLiteral("the reply's text is longer than %1 characters")
                                .arg(maximum));
            text += reader.text();
        }
    }
    // A stream that stopped on a parse error is refused instead of returning partial text.
    if (reader.hasError())
        refuseReply(QStringLiteral("unreadable reply: ") + reader.errorString());
    return text;
}

// These deleters let unique_ptr release the easy handle and the header list on every exit, thrown
// ones included.
struct CurlHandleDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// The envelope up to the operation's element, left open.
void startEnvelope(QXmlStreamWriter &writer, const QString &operation)
{
    // The three namespace declarations are written before the Envelope starts, so they land on the
    // Envelope.
    writer.writeStartDocument();
    writer.writeNamespace(EnvelopeNamespace, QStringLiteral("soap"));
    writer.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                          QStringLiteral("xsi"));
    writer.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"),
                          QStringLiteral("xsd"));
    writer.writeStartElement(EnvelopeNamespace, QStringLiteral("Envelope"));
    writer.writeStartElement(EnvelopeNamespace, QStringLiteral("Body"));
    // Called while Body's start tag is still open, so the default namespace is declared on Body
    // and the operation and parameter elements are written unprefixed.
    writer.writeDefaultNamespace(SoapNamespace);
    writer.writeStartElement(SoapNamespace, operation);
}

// The cursor readBody keeps between libcurl's calls: which piece comes next and how far into it
// the last call got. The list it points at must outlive the transfer.
struct BodyReader {
    const QList<QByteArray> *pieces;
    qsizetype piece = 0;
    qsizetype offset = 0;
};

// Hands the body's pieces to libcurl one after the other.
size_t readBody(char *buffer, size_t size, size_t count, void *source)
{
    auto *body = static_cast<BodyReader *>(source);
    // Fills at most size × count bytes and moves to the next piece when one runs out. With pieces
    // of 3 and 5 bytes and room for 4, a call copies all 3 bytes and then 1 more, and the next
    // call starts at offset 1 of the second piece; empty pieces are stepped over.
    const auto room = static_cast<qsizetype>(size * count);
    qsizetype written = 0;
    while (written < room && body->piece < body->pieces->size()) {
        const QByteArray &piece = body->pieces->at(body->piece);
        const qsizetype taken = std::min(room - written, piece.size() - body->offset);
        std::memcpy(buffer + written, piece.constData() + body->offset,
                    static_cast<size_t>(taken));
        written += taken;
        body->offset += taken;
        if (body->offset == piece.size()) {
            ++body->piece;
            body->offset = 0;
        }
    }
    // Returning 0 once every piece has been sent tells libcurl the body is complete.
    return static_cast<size_t>(written);
}

} // namespace

// The message is kept both as UTF-8 for what() and as the QString for message().
SoapError::SoapError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

// Reads the provider settings on every call, so a change to them applies from the next request on.
void SoapBeforeExecute(SoapTimeouts &timeouts)
{
    timeouts.ConnectMilliseconds = ProviderSettings.ConnectTimeoutMilliseconds;
    timeouts.SendMilliseconds = ProviderSettings.SendTimeoutMilliseconds;
    timeouts.ReceiveMilliseconds = ProviderSettings.ReceiveTimeoutMilliseconds;
}

QByteArray BuildSoapRequest(const QString &operation, const SoapParameters &parameters)
{
    QByteArray envelope;
    QXmlStreamWriter writer(&envelope);
    startEnvelope(writer, operation);
    for (const auto &parameter : parameters) {
        writer.writeStartElement(SoapNamespace, parameter.first);
        writeText(writer, parameter.second);
        writer.writeEndElement();
    }
    // writeEndDocument closes the operation, Body and Envelope elements left open by
    // startEnvelope.
    writer.writeEndDocument();
    return envelope;
}

QList<QByteArray> BuildSoapRequestParts(const QString &operation,
                                        const SoapPayloadParameter &parameter)
{
    QByteArray envelope;
    QXmlStreamWriter writer(&envelope);
    startEnvelope(writer, operation);
    writer.writeStartElement(SoapNamespace, parameter.name);
    writeText(writer, parameter.head);
    // The byte count after the head's text is where the payload goes. The payload never passes
    // through the writer, so it is not escaped.
    const qsizetype payloadAt = envelope.size();
    writeText(writer, parameter.tail);
    writer.writeEndElement();
    writer.writeEndDocument();
    // The three pieces are the envelope bytes up to the end of the head, the payload as given, and
    // the bytes from the tail to the end.
    return {envelope.left(payloadAt), parameter.payload, envelope.mid(payloadAt)};
}

QString ReadSoapResult(const QByteArray &reply)
{
    // MaximumReplyBytes limits the reply's bytes here and also the length of any text collected
    // from it below.
    const qsizetype maximum = ProviderSettings.MaximumReplyBytes;
    if (reply.size() > maximum)
        refuseReply(QStringLiteral("the reply is longer than %1 bytes").arg(maximum));
    QXmlStreamReader reader(reply);
    // `depth` counts open elements, with the Envelope at 1. `bodyDepth` stays -1 until a Body in
    // the envelope namespace starts. `inResponse` is set once the first element inside Body turns
    // out not to be a Fault.
    int depth = 0;
    int bodyDepth = -1;
    bool inResponse = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // SOAP allows no document type; refusing it leaves no entity to expand.
        if (reader.tokenType() == QXmlStreamReader::DTD)
            refuseReply(QStringLiteral("the reply declares a document type"));
        if (reader.isEndElement()) {
            // An end element at bodyDepth + 1 during a response can only be the response element
            // closing before any child started, so the result is empty; text placed directly in
            // the response element is ignored.
            if (inResponse && depth == bodyDepth + 1)
                return QString(); // a response element without a value: an empty result
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        checkDepth(++depth);
        // Until Body is found, elements at any depth are only counted; Body is recognised wherever
        // it appears.
        if (bodyDepth < 0) {
            if (reader.name() == u"Body" && reader.namespaceUri() == EnvelopeNamespace)
                bodyDepth = depth;
            continue;
        }
        if (depth == bodyDepth + 1) {
            // readNextStartElement visits the Fault's children and stops at the Fault's end.
            // faultstring sits at depth + 1. A Fault without faultstring throws with empty text.
            if (reader.name() == u"Fault" && reader.namespaceUri() == EnvelopeNamespace) {
                QString faultText;
                while (reader.readNextStartElement()) {
                    if (reader.name() == u"faultstring")
                        faultText = readAllText(reader, depth + 1, maximum);
                    else
                        reader.skipCurrentElement();
                }
                throw SoapError(SoapError::Kind::Fault, faultText);
            }
            inResponse = true;
        } else if (inResponse && depth == bodyDepth + 2) {
            // The first child of the response element is the result: Envelope at 1, Body at 2,
            // response at 3, result at 4. Its text is returned without reading the rest of the
            // reply.
            return readAllText(reader, depth, maximum);
        }
    }
    // Reached when the document ends without a result or when the parser stopped on an error.
    throw SoapError(SoapError::Kind::BadReply,
                    reader.hasError() ? QStringLiteral("unreadable reply: ") + reader.errorString()
                                      : QStringLiteral("the reply holds no result"));
}

// A client constructed directly also gets the provider time-outs, through the same handler that
// PrepareSoapClient sets.
SoapClient::SoapClient(const QString &url) : m_url(url), m_beforeExecute(SoapBeforeExecute) {}

QString SoapClient::Invoke(const QString &operation, const SoapParameters &parameters)
{
    return post(operation, {BuildSoapRequest(operation, parameters)});
}

QString SoapClient::InvokeWithPayload(const QString &operation,
                                      const SoapPayloadParameter &parameter)
{
    return post(operation, BuildSoapRequestParts(operation, parameter));
}

QString SoapClient::post(const QString &operation, const QList<QByteArray> &body)
{
    initialiseCurl();
    // The time-outs stay zero unless a handler sets them.
    SoapTimeouts timeouts;
    if (m_beforeExecute)
        m_beforeExecute(timeouts);

    const QByteArray url = m_url.toUtf8();
    // The action is the namespace followed by the operation, inside double quotes.
    const QByteArray action = "SOAPAction: \"" + SoapNamespace.toUtf8() + operation.toUtf8() + '"';
    std::unique_ptr<CURL, CurlHandleDeleter> handle(curl_easy_init());
    if (!handle)
        throw SoapError(SoapError::Kind::Transport, QStringLiteral("no network handle"));
    curl_slist *rawHeaders = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    rawHeaders = curl_slist_append(rawHeaders, action.constData());
    // An empty Expect header stops libcurl from sending Expect: 100-continue and waiting for the
    // server's go-ahead before the body.
    rawHeaders = curl_slist_append(rawHeaders, "Expect:");
    std::unique_ptr<curl_slist, CurlListDeleter> headers(rawHeaders);

    // The total size is given in advance, so libcurl sends a Content-Length rather than a chunked
    // body while it still pulls the bytes through readBody.
    curl_off_t length = 0;
    for (const QByteArray &piece : body)
        length += piece.size();
    // The reader and the header list must stay alive until PerformHttpRequest returns, because
    // libcurl keeps pointers to both.
    BodyReader reader{&body};
    QByteArray reply;
    CURL *curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, length);
    const long status = PerformHttpRequest(curl, timeouts, reply);
    if (status == 200)
        return ReadSoapResult(reply);
    // With status 500 the reply is parsed only to look for a fault. A Fault is rethrown unchanged,
    // while a BadReply or even a readable result falls through to the status error.
    if (status == 500) {
        // A fault comes with status 500; anything else there is a server error.
        try {
            ReadSoapResult(reply);
        } catch (const SoapError &error) {
            if (error.kind() == SoapError::Kind::Fault)
                throw;
        }
    }
    throw SoapError(SoapError::Kind::HttpStatus, QStringLiteral("HTTP status %1").arg(status));
}

int SoapClient::InvokeInteger(const QString &operation, const SoapParameters &parameters)
{
    const QString text = Invoke(operation, parameters);
    bool ok = false;
    // Whitespace around the text is trimmed. Text that is empty, not an integer or outside int
    // range makes toInt fail, so " 42\n" gives 42 and "4.2" gives a BadReply.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw SoapError(SoapError::Kind::BadReply,
                        QStringLiteral("%1 answered no number").arg(operation));
    return value;
}

std::shared_ptr<SoapClient> PrepareSoapClient(bool UseWSDL, const QString &Addr,
                                              const QString &defaultAddress,
                                              std::shared_ptr<SoapClient> HTTPRIO)
{
    // An empty Addr falls back to defaultAddress, used unchanged. A non-empty Addr loses a
    // trailing "?wsdl" in any letter case, but only when UseWSDL is set; "svc?WSDL" becomes "svc".
    QString address = Addr;
    if (address.isEmpty())
        address = defaultAddress;
    else if (UseWSDL && address.endsWith(QStringLiteral("?wsdl"), Qt::CaseInsensitive))
        address.chop(5);
    // A client that is passed in is reused, with its URL and handler replaced.
    if (!HTTPRIO)
        HTTPRIO = std::make_shared<SoapClient>();
    HTTPRIO->setUrl(address);
    HTTPRIO->setBeforeExecute(SoapBeforeExecute);
    return HTTPRIO;
}
