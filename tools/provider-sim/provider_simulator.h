#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// The SMS provider simulator: the gateway and account services on two endpoints, the command
// service with the picture upload, and a control listener, all on 127.0.0.1.
namespace providersim {

struct Ports {
    int gatewayHost = 0;
    int gatewayAddress = 0;
    int command = 0;
    int control = 0;
    // The time protocol (RFC 868 over TCP).
    int time = 0;
};

// What the time listener answers: the simulator's clock (or a set value), nothing at all, or
// only the first two of the four bytes.
enum class TimeAnswer { Time, Silence, Short };

// Injected misbehaviour. service: "gateway", "account", "api", "upload", "feedback" or "*";
// operation: an operation name ("ly" for the feedback page) or "*"; mode: "code:<n>",
// "reply:<raw>", "http500", "soapfault", "malformed", "delay:<ms>", "close"; count: how many
// requests it hits (0 = until cleared).
struct FaultRule {
    QString service = QStringLiteral("*");
    QString operation = QStringLiteral("*");
    QString mode;
    int count = 1;
};

class ProviderSimulator {
public:
    // The configuration holds accounts, logins, cards, phrases, inbox and options; reset()
    // goes back to it. Option "requestDeadlineMilliseconds" (10,000 unless set) is the time a
    // request's headers may take, and its body's time before what the body's length adds.
    explicit ProviderSimulator(const QJsonObject &config = QJsonObject());
    ~ProviderSimulator();
    ProviderSimulator(const ProviderSimulator &) = delete;
    ProviderSimulator &operator=(const ProviderSimulator &) = delete;

    // Binds every listener (port 0: any free port) and serves on threads of its own.
    bool start(const Ports &requested = Ports(), QString *error = nullptr);
    // Stops the listeners and wakes any delayed reply; safe to call twice.
    void stop();

    Ports ports() const;
    QString portsJson() const;
    // Base addresses without a trailing "/".
    QString gatewayHostEndpoint() const;
    QString gatewayAddressEndpoint() const;
    QString commandEndpoint() const;
    QString controlEndpoint() const;
    // Every control request carries this in its ControlTokenHeader; a fresh random one
    // unless set before start().
    QString controlToken() const;
    void setControlToken(const QString &token);

    // What the control listener offers, for in-process tests.
    void reset();
    void addFault(const FaultRule &rule);
    void clearFaults();
    void mergeAccounts(const QJsonObject &accounts);
    void mergeCards(const QJsonObject &cards);
    void setPhrases(const QStringList &phrases);
    void queueInbox(const QString &account, const QStringList &records);
    // The time listener's next answers; `seconds` is the 32-bit value to send instead of the
    // simulator's clock.
    void setTimeAnswer(TimeAnswer mode, std::optional<quint32> seconds = std::nullopt);
    // The newest requests (config "logLimit", 1000 unless set): listener, path, soapAction,
    // op, params (passwords masked), wellFormed, status, reply; long texts are cut, and the
    // oldest go when the log holds more than a few million characters.
    QJsonArray log() const;
    void clearLog();
    QJsonArray sent() const;
    QJsonObject state() const;
    // Milliseconds since the last request (or since start).
    qint64 idleMilliseconds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

inline constexpr char ControlTokenHeader[] = "X-Control-Token";

// Masks every password of a logged parameter list or command text; the list's long texts are
// cut as the log cuts them.
QJsonObject maskedParameters(const QList<QPair<QString, QString>> &parameters);
QString maskCommandPassword(const QString &command);

} // namespace providersim
