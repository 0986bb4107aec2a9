#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// A failed SOAP request: the network, a time-out, an HTTP error, a fault of the service or a
// reply that cannot be read.
class SoapError : public std::runtime_error {
public:
    enum class Kind { Transport, Timeout, HttpStatus, Fault, BadReply };

    SoapError(Kind kind, const QString &message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The network time-outs of one request.
struct SoapTimeouts {
    int ConnectMilliseconds = 0;
    int SendMilliseconds = 0;
    int ReceiveMilliseconds = 0;
};

// The handler every proxy runs before each request: the time-outs of the provider settings
// (5000, 5000 and 10000 ms unless a test shortened them).
void SoapBeforeExecute(SoapTimeouts &timeouts);

class SoapClient;

// The client of a proxy factory: `HTTPRIO` or a new one, posting to `Addr` (its "?wsdl" cut
// when UseWSDL) or else to `defaultAddress`, with SoapBeforeExecute before each request.
std::shared_ptr<SoapClient> PrepareSoapClient(bool UseWSDL, const QString &Addr,
                                              const QString &defaultAddress,
                                              std::shared_ptr<SoapClient> HTTPRIO);

using SoapParameters = QList<QPair<QString, QString>>;

// A single parameter whose text is `head`, then `payload` read as Latin-1, then `tail`. The
// payload (a file's Base64) needs no escaping and goes out as it is, never copied, so that
// requests that carry the same file share its bytes.
struct SoapPayloadParameter {
    QString name;
    QString head;
    QByteArray payload;
    QString tail;
};

// The SOAP 1.1 client component of one proxy: posts document/literal requests in UTF-8 to its
// URL, blocking until the reply or a time-out. Nothing it sends is logged.
class SoapClient {
public:
    using BeforeExecuteHandler = std::function<void(SoapTimeouts &)>;

    explicit SoapClient(const QString &url = QString());

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    void setBeforeExecute(BeforeExecuteHandler handler) { m_beforeExecute = std::move(handler); }

    // Calls one operation and returns its single result value; throws SoapError.
    QString Invoke(const QString &operation, const SoapParameters &parameters);
    // The same for an operation whose result is a 32-bit integer.
    int InvokeInteger(const QString &operation, const SoapParameters &parameters);
    // The same with one parameter that carries a payload.
    QString InvokeWithPayload(const QString &operation, const SoapPayloadParameter &parameter);

private:
    QString post(const QString &operation, const QList<QByteArray> &body);

    QString m_url;
    BeforeExecuteHandler m_beforeExecute;
};

// The envelope of one request and the result value of one reply; public for the tests.
QByteArray BuildSoapRequest(const QString &operation, const SoapParameters &parameters);
// The envelope of a request with a payload, in three parts: the payload itself between the
// envelope's bytes before and after it. Joined, the same bytes as BuildSoapRequest of the
// parameter's whole text.
QList<QByteArray> BuildSoapRequestParts(const QString &operation,
                                        const SoapPayloadParameter &parameter);
// Throws SoapError (Fault or BadReply).
QString ReadSoapResult(const QByteArray &reply);

inline const QString SoapNamespace = QStringLiteral("http://tempuri.org/");
