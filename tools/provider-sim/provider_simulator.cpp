/*
 * Runs the provider simulator: four loopback HTTP listeners (gw-host, gw-ip, api, ctl) and a
 * time-protocol listener, all in front of one ProviderModel. Each HTTP request goes through
 * install's handlers, which bound and read the body, to serve, which routes it by listener and
 * lowercased path to soapCall, upload, feedback, a file or page lookup, or control. Injected fault
 * rules, the request log, the model and the control token are shared across worker threads under
 * Impl::mutex; stopping, delays and large-body turns share stopMutex and stopCondition. start
 * binds every listener before any accept loop runs, and stop wakes all waiters before joining the
 * threads.
 */
#include "tools/provider-sim/provider_simulator.h"

#include "tools/provider-sim/body_reading.h"
#include "tools/provider-sim/guarded_server.h"
#include "tools/provider-sim/provider_model.h"
#include "tools/provider-sim/request_log.h"
#include "tools/provider-sim/soap_text.h"
#include "tools/provider-sim/time_listener.h"

#include <httplib.h>
#include <malloc.h>

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace providersim {

namespace {

// Service names written into log entries and matched against a fault rule's service.
const QString GatewayService = QStringLiteral("gateway");
const QString AccountService = QStringLiteral("account");
const QString CommandService = QStringLiteral("api");
const QString UploadService = QStringLiteral("upload");
const QString FeedbackService = QStringLiteral("feedback");
// All lowercase because serve compares it with the lowercased request path, so any letter case of
// the path matches.
const QString FeedbackPath = QStringLiteral("/update/html/ly/ly.asp");
// Seconds from 1900 to 1970: the time protocol counts from 1900, the Unix clock from 1970.
constexpr qint64 Rfc868EpochOffsetSeconds = 2208988800LL;
// Stands in the log for every password value.
const QString Masked = QStringLiteral("***");

// A connection waits no longer than this for a request's first byte, and a client must take
// the reply within it; once a request has begun, its own bounds (RequestBounds) apply.
constexpr int ClientTimeoutSeconds = 2;
// Connections served at once per listener; more wait in the queue. A slow client holds one
// no longer than its request's deadline (RequestBounds).
constexpr size_t WorkersPerListener = 32;
// Longer request bodies are refused (413), read past without being kept; the largest
// voice file, Base64 in its command, is under a third of it.
constexpr size_t MaximumBodyBytes = 4 * 1024 * 1024;
// Read bodies longer than this are worked on by so many requests at once, the others wait
// with only their body read: working on one takes a few times its size for a while.
constexpr size_t LargeBodyBytes = 1024 * 1024;
constexpr int LargeBodiesAtOnce = 8;

// Four random 32-bit words, each written as 8 zero-padded hex digits, give a 32-character token; a
// word 0x1a becomes "0000001a".
QString randomToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (const quint32 word : words)
        token += QStringLiteral("%1").arg(word, 8, 16, QChar(u'0'));
    return token;
}

// Compares without stopping at the first difference, so timing tells nothing of the token.
bool sameToken(const std::string &given, const QString &token)
{
    // An empty expected token never matches, so clearing the token shuts every control request
    // out; a length mismatch returns at once.
    const QByteArray expected = token.toUtf8();
    if (given.size() != static_cast<size_t>(expected.size()) || expected.isEmpty())
        return false;
    // Each differing byte leaves at least one bit set here, so the result is zero only when every
    // byte matched.
    unsigned char difference = 0;
    for (size_t index = 0; index < given.size(); ++index)
        difference |= static_cast<unsigned char>(given[index]
                                                 ^ expected[static_cast<qsizetype>(index)]);
    return difference == 0;
}

// Operations the gateway listeners accept as known; runOperation implements only some of them and
// the rest get a "not implemented" fault.
const QSet<QString> &gatewayOperations()
{
    static const QSet<QString> operations = {QStringLiteral("HelloWorld"),
                                             QStringLiteral("BatchSend"),
                                             QStringLiteral("GetReportFail"),
                                             QStringLiteral("Reg"),
                                             QStringLiteral("UpdPwd"),
                                             QStringLiteral("UpdReg"),
                                             QStringLiteral("SelSum"),
                                             QStringLiteral("Send"),
                                             QStringLiteral("Get"),
                                             QStringLiteral("UnReg"),
                                             QStringLiteral("ChargeUp"),
                                             QStringLiteral("AgentChangeAccount"),
                                             QStringLiteral("BalanceMMS"),
                                             QStringLiteral("SendMMS"),
                                             QStringLiteral("BatchSendMMS"),
                                             QStringLiteral("GetReportFailMMS"),
                                             QStringLiteral("GetMMS"),
                                             QStringLiteral("ChargeUpMMS"),
                                             QStringLiteral("AgentMakeAccount"),
                                             QStringLiteral("GetReportSMS"),
                                             QStringLiteral("GetReportMMS"),
                                             QStringLiteral("Send2"),
                                             QStringLiteral("SendMMS2"),
                                             QStringLiteral("BatchSend2"),
                                             QStringLiteral("BatchSendMMS2")};
    return operations;
}

// getnewsinfo passes the "unknown operation" check but runOperation has no branch for it, so it
// ends in a "not implemented" fault.
const QSet<QString> &accountOperations()
{
    static const QSet<QString> operations = {
        QStringLiteral("CheckBkey"), QStringLiteral("getuserinfo"), QStringLiteral("getnewsinfo")};
    return operations;
}

// Matched exactly and case-sensitively against SOAP parameter and form field names.
bool isPasswordKey(const QString &key)
{
    static const QSet<QString> keys = {QStringLiteral("Pwd"),     QStringLiteral("Password"),
                                       QStringLiteral("CardPwd"), QStringLiteral("NewPwd"),
                                       QStringLiteral("userpsw"), QStringLiteral("LoginPwd"),
                                       QStringLiteral("Pass")};
    return keys.contains(key);
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString &text)
{
    return text.toUtf8().toStdString();
}

// Steady time, so a change of the wall clock does not distort idleMilliseconds.
qint64 steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the request turns into on the wire.
struct Outcome {
    // Defaults to a plain 200 XML reply; the handlers change only what differs.
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("text/xml; charset=utf-8");
    // When set, serve sends the headers and then drops the connection, and the log records status
    // 0.
    bool close = false;
    // The reply text as it goes into the log entry's "reply" field.
    QString logged;
};

// What an injected fault makes of a plain page's reply (upload, feedback); nothing for modes
// that such a page does not know.
std::optional<Outcome> pageFault(const std::optional<FaultRule> &injected,
                                 const QString &contentType)
{
    // By the time this runs, takeFault has already consumed the rule, so a mode this page ignores
    // still uses up one count.
    if (!injected)
        return std::nullopt;
    Outcome outcome;
    outcome.contentType = contentType;
    if (injected->mode == u"http500") {
        outcome.status = 500;
        outcome.body = "<html><body>Internal Server Error</body></html>";
        outcome.logged = QStringLiteral("http500");
    } else if (injected->mode.startsWith(u"reply:")) {
        // mid(6) drops the six characters of "reply:", so "reply:OK" sends the body "OK".
        outcome.logged = injected->mode.mid(6);
        outcome.body = outcome.logged.toUtf8();
    } else if (injected->mode == u"close") {
        // Leaves logged empty, so the log shows an empty reply for a dropped page.
        outcome.close = true;
    } else {
        // delay, code:, soapfault and malformed are SOAP-only modes; the page then answers
        // normally.
        return std::nullopt;
    }
    return outcome;
}

} // namespace

QJsonObject maskedParameters(const QList<QPair<QString, QString>> &parameters)
{
    QJsonObject masked;
    for (const auto &parameter : parameters) {
        // Cut first: a long text is not copied whole into the log only to be cut there. A
        // password element cut open is masked to the end.
        const QString value = RequestLog::shortened(parameter.second);
        // A password value is masked even when shortened; a Command value is masked only inside
        // its Password element.
        if (isPasswordKey(parameter.first))
            masked.insert(parameter.first, Masked);
        else if (parameter.first == u"Command")
            masked.insert(parameter.first, maskCommandPassword(value));
        else
            masked.insert(parameter.first, value);
    }
    return masked;
}

QString maskCommandPassword(const QString &command)
{
    // An unclosed element is masked to the end, so a broken command leaks nothing either.
    static const QRegularExpression password(QStringLiteral("<Password>.*?(</Password>|$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // The lazy match stops at the first closing tag and \1 puts that tag back:
    // "<Password>abc</Password>" becomes "<Password>***</Password>", and "<Password>ab" with no
    // close becomes "<Password>***".
    QString masked = command;
    masked.replace(password, QStringLiteral("<Password>***\\1"));
    return masked;
}

// All simulator state; the public ProviderSimulator methods lock mutex and forward here.
struct ProviderSimulator::Impl {
    // Kept so that reset and /ctl/reset can reload the model from the same configuration.
    QJsonObject config;
    // Guards model, faults, log, controlToken, timeAnswer and timeSeconds; worker threads of every
    // listener and the time listener take it.
    mutable std::mutex mutex;
    ProviderModel model;
    QList<FaultRule> faults;
    RequestLog log;
    // A fresh random token per simulator; control requests must carry it in ControlTokenHeader.
    QString controlToken = randomToken();
    // Atomic because serve and timeReply write it without holding mutex.
    std::atomic<qint64> lastActivity{steadyMilliseconds()};

    // Kept apart from mutex so that a thread waiting in delay or for a large-body turn holds no
    // lock that others need.
    std::mutex stopMutex;
    std::condition_variable stopCondition;
    bool stopping = false;
    // Under stopMutex.
    int largeBodies = 0;

    // How the time listener answers; reset and /ctl/time put it back to Time.
    TimeAnswer timeAnswer = TimeAnswer::Time;
    // A fixed answer in protocol seconds; when empty, the model's clock is used.
    std::optional<quint32> timeSeconds;
    std::unique_ptr<TimeListener> timeListener;

    // Shared by every GuardedServer; the constructor may shorten its header deadline.
    RequestBounds bounds;
    // Index order gw-host, gw-ip, api, ctl, the same order start uses for its ports and names.
    std::array<std::unique_ptr<GuardedServer>, 4> servers;
    std::array<std::thread, 4> threads;
    Ports ports;
    bool running = false;

    void install(httplib::Server &server, const QString &listener);
    // Under the mutex.
    void appendLog(const QJsonObject &entry);
    void serve(const QString &listener, const httplib::Request &request,
               httplib::Response &response);
    Outcome soapCall(const QString &listener, const QString &service,
                     const httplib::Request &request, QJsonObject *entry);
    Outcome upload(const httplib::Request &request, QJsonObject *entry);
    Outcome feedback(const httplib::Request &request, QJsonObject *entry);
    // The bytes of one time-protocol answer (null: stay silent), logged.
    QByteArray timeReply();
    Outcome control(const httplib::Request &request);
    std::optional<FaultRule> takeFault(const QString &service, const QString &operation);
    QString runOperation(const QString &service, const SoapRequest &soap);
    // Waits the given time unless the simulator stops first.
    void delay(int milliseconds);
    // Waits for a turn to work on a large body; false when the simulator stops first.
    bool takeLargeBodyTurn();
    void giveLargeBodyTurn();
};

// A deadline of zero or below, or a missing key, keeps the default header deadline.
ProviderSimulator::ProviderSimulator(const QJsonObject &config) : m_impl(std::make_unique<Impl>())
{
    m_impl->config = config;
    // Tests shorten the deadline so that waiting for it takes no minutes.
    if (const qint64 deadline = config.value(u"requestDeadlineMilliseconds").toInteger();
        deadline > 0)
        m_impl->bounds.headerDeadline = std::chrono::milliseconds(deadline);
    m_impl->model.load(config);
    // A missing logLimit uses the log's default entry count.
    m_impl->log = RequestLog(config.value(u"logLimit").toInteger(RequestLog::DefaultEntryLimit));
}

ProviderSimulator::~ProviderSimulator()
{
    stop();
}

bool ProviderSimulator::start(const Ports &requested, QString *error)
{
    // A second start while running changes nothing and reports success.
    if (m_impl->running)
        return true;
    // A client that hangs up while we answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Requested ports in the same order as servers and names; 0 asks for any free port.
    const std::array<int, 4> wanted = {requested.gatewayHost, requested.gatewayAddress,
                                       requested.command, requested.control};
    const std::array<QString, 4> names = {QStringLiteral("gw-host"), QStringLiteral("gw-ip"),
                                          QStringLiteral("api"), QStringLiteral("ctl")};
    std::array<int, 4> bound{};
    {
        // Cleared again so that a start after stop does not leave delays and large-body turns
        // returning at once.
        std::lock_guard lock(m_impl->stopMutex);
        m_impl->stopping = false;
    }
    for (size_t index = 0; index < names.size(); ++index) {
        m_impl->servers[index] = std::make_unique<GuardedServer>(m_impl->bounds);
        m_impl->install(*m_impl->servers[index], names[index]);
        if (wanted[index] == 0) {
            // bind_to_any_port returns the chosen port, or a value of 0 or below on failure, which
            // the check below catches.
            bound[index] = m_impl->servers[index]->bind_to_any_port("127.0.0.1");
        } else {
            // bind_to_port reports only success, so the requested port is recorded, or -1 to fail
            // the check.
            bound[index] = m_impl->servers[index]->bind_to_port("127.0.0.1", wanted[index])
                               ? wanted[index]
                               : -1;
        }
        // A listen queue that cannot be widened fails the start as a bind failure would.
        if (bound[index] <= 0 || !m_impl->servers[index]->widenListenQueue()) {
            if (error != nullptr)
                *error = QStringLiteral("cannot bind the %1 listener on 127.0.0.1:%2")
                             .arg(names[index])
                             .arg(wanted[index]);
            // Releases this listener and the ones bound before it; none has an accept thread yet,
            // so resetting is enough.
            for (size_t done = 0; done <= index; ++done)
                m_impl->servers[done].reset();
            return false;
        }
    }
    // The time listener calls timeReply on its own thread for each answer; timeReply takes mutex
    // itself.
    m_impl->timeListener = std::make_unique<TimeListener>([impl = m_impl.get()] {
        return impl->timeReply();
    });
    // If the time listener cannot start, the already bound HTTP listeners are released too, so a
    // failed start leaves nothing open.
    if (!m_impl->timeListener->start(requested.time, error)) {
        m_impl->timeListener.reset();
        for (auto &server : m_impl->servers)
            server.reset();
        return false;
    }
    // The recorded ports are replaced only once every listener is bound.
    m_impl->ports = {bound[0], bound[1], bound[2], bound[3], m_impl->timeListener->port()};
    for (size_t index = 0; index < names.size(); ++index) {
        httplib::Server *server = m_impl->servers[index].get();
        // One accept loop per listener, each on its own thread; its pool of WorkersPerListener
        // threads then serves the requests.
        m_impl->threads[index] = std::thread([server] { server->listen_after_bind(); });
    }
    // A stop before the accept loop runs would be lost, so wait until every loop runs.
    for (const auto &server : m_impl->servers) {
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The idle time counts from this start, not from an earlier run.
    m_impl->lastActivity = steadyMilliseconds();
    m_impl->running = true;
    return true;
}

void ProviderSimulator::stop()
{
    // Safe to call twice, and from the destructor after a failed start.
    if (!m_impl->running)
        return;
    {
        std::lock_guard lock(m_impl->stopMutex);
        m_impl->stopping = true;
    }
    // Wakes threads inside delay and takeLargeBodyTurn so their requests end and the pools below
    // can finish.
    m_impl->stopCondition.notify_all();
    // The time listener stops first, so no time answer runs while the HTTP listeners shut down.
    m_impl->timeListener->stop();
    for (const auto &server : m_impl->servers)
        server->stop();
    // Waits for each accept loop to return after its server's stop.
    for (auto &thread : m_impl->threads) {
        if (thread.joinable())
            thread.join();
    }
    // Released only after the joins, since the threads use these server objects.
    for (auto &server : m_impl->servers)
        server.reset();
    m_impl->timeListener.reset();
    m_impl->running = false;
}

Ports ProviderSimulator::ports() const
{
    return m_impl->ports;
}

QString ProviderSimulator::portsJson() const
{
    // The same names as the listeners, plus "time" for the time listener.
    const QJsonObject ports{{QStringLiteral("gw-host"), m_impl->ports.gatewayHost},
                            {QStringLiteral("gw-ip"), m_impl->ports.gatewayAddress},
                            {QStringLiteral("api"), m_impl->ports.command},
                            {QStringLiteral("ctl"), m_impl->ports.control},
                            {QStringLiteral("time"), m_impl->ports.time}};
    return QString::fromUtf8(QJsonDocument(ports).toJson(QJsonDocument::Compact));
}

QString ProviderSimulator::gatewayHostEndpoint() const
{
    // The gateway host listener is given by name and the gateway address listener by number; serve
    // routes both the same way.
    return QStringLiteral("http://localhost:%1").arg(m_impl->ports.gatewayHost);
}

QString ProviderSimulator::gatewayAddressEndpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_impl->ports.gatewayAddress);
}

QString ProviderSimulator::commandEndpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_impl->ports.command);
}

QString ProviderSimulator::controlEndpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_impl->ports.control);
}

QString ProviderSimulator::controlToken() const
{
    // Locked because control reads the token on worker threads while this may be called from
    // another.
    std::lock_guard lock(m_impl->mutex);
    return m_impl->controlToken;
}

void ProviderSimulator::setControlToken(const QString &token)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->controlToken = token;
}

// Does the same as /ctl/reset: model reloaded from the configuration, all fault rules and the log
// dropped, time answer back to the clock; listeners and the control token stay.
void ProviderSimulator::reset()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->model.load(m_impl->config);
    m_impl->faults.clear();
    m_impl->timeAnswer = TimeAnswer::Time;
    m_impl->timeSeconds.reset();
    m_impl->log.clear();
}

void ProviderSimulator::addFault(const FaultRule &rule)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults.append(rule);
}

void ProviderSimulator::clearFaults()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults.clear();
}

void ProviderSimulator::mergeAccounts(const QJsonObject &accounts)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->model.mergeAccounts(accounts);
}

void ProviderSimulator::mergeCards(const QJsonObject &cards)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->model.mergeCards(cards);
}

void ProviderSimulator::setPhrases(const QStringList &phrases)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->model.setPhrases(phrases);
}

void ProviderSimulator::queueInbox(const QString &account, const QStringList &records)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->model.queueInbox(account, records);
}

// A mode with no seconds goes back to the model's clock.
void ProviderSimulator::setTimeAnswer(TimeAnswer mode, std::optional<quint32> seconds)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->timeAnswer = mode;
    m_impl->timeSeconds = seconds;
}

QJsonArray ProviderSimulator::log() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log.entries();
}

void ProviderSimulator::clearLog()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

QJsonArray ProviderSimulator::sent() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->model.sentJson();
}

QJsonObject ProviderSimulator::state() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->model.stateJson();
}

qint64 ProviderSimulator::idleMilliseconds() const
{
    // No lock: lastActivity is atomic, and only the difference to the steady clock matters.
    return steadyMilliseconds() - m_impl->lastActivity;
}

void ProviderSimulator::Impl::install(httplib::Server &server, const QString &listener)
{
    // GET requests carry no body to bound, so they go straight to serve.
    const auto handler = [this, listener](const httplib::Request &request,
                                          httplib::Response &response) {
        serve(listener, request, response);
    };
    // Bodies are read here, within the limit, rather than whole by the server.
    const auto reading = [this, listener](const httplib::Request &request,
                                          httplib::Response &response,
                                          const httplib::ContentReader &reader) {
        // A copy whose body ReadBodyWithin fills in; the passed request has none because the
        // server does not read it.
        httplib::Request whole = request;
        switch (ReadBodyWithin(request, reader, MaximumBodyBytes, whole)) {
        case BodyReading::TooLarge:
            AnswerAndClose(response, 413, "Payload Too Large");
            return;
        case BodyReading::Unreadable:
            AnswerAndClose(response, 400, "Bad Request");
            return;
        case BodyReading::Read:
            break;
        }
        // Bodies up to one megabyte are served at once; larger ones take one of LargeBodiesAtOnce
        // turns.
        if (whole.body.size() <= LargeBodyBytes) {
            serve(listener, whole, response);
            return;
        }
        // Only fails when the simulator is stopping, so the waiting request is turned away rather
        // than served.
        if (!takeLargeBodyTurn()) {
            AnswerAndClose(response, 503, "Service Unavailable");
            return;
        }
        // A scope guard: its deleter gives the turn back on every exit from this lambda, including
        // an exception.
        const std::unique_ptr<Impl, void (*)(Impl *)> turn(
            this, [](Impl *impl) { impl->giveLargeBodyTurn(); });
        serve(listener, whole, response);
    };
    // PUT, PATCH and DELETE are read within the limit so the connection stays in step, then get
    // 404; an unreadable body is answered 413 as well.
    const auto unrouted = [](const httplib::Request &request, httplib::Response &response,
                             const httplib::ContentReader &reader) {
        httplib::Request whole = request;
        if (ReadBodyWithin(request, reader, MaximumBodyBytes, whole) == BodyReading::Read)
            response.status = 404;
        else
            AnswerAndClose(response, 413, "Payload Too Large");
    };
    // Only these methods have their body read within the limit above; any other one with a
    // chunked or packed body (whose size nothing bounds before it is read) is refused unread.
    server.set_pre_routing_handler([](const httplib::Request &request,
                                      httplib::Response &response) {
        // A chunked or compressed body passes on only for these methods, whose handlers read it
        // within MaximumBodyBytes; a GET with Transfer-Encoding is answered 400 and closed, while
        // the same on a POST reaches the reading handler.
        static const std::array<std::string, 4> reading = {"POST", "PUT", "PATCH", "DELETE"};
        const bool unbounded = request.has_header("Transfer-Encoding")
                               || (request.has_header("Content-Encoding")
                                   && request.get_header_value("Content-Encoding") != "identity");
        if (!unbounded
            || std::find(reading.begin(), reading.end(), request.method) != reading.end())
            return httplib::Server::HandlerResponse::Unhandled;
        AnswerAndClose(response, 400, "Bad Request");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Every path matches; serve decides by listener and path.
    server.Get(".*", handler);
    server.Post(".*", reading);
    server.Put(".*", unrouted);
    server.Patch(".*", unrouted);
    server.Delete(".*", unrouted);
    server.set_read_timeout(ClientTimeoutSeconds, 0);
    server.set_write_timeout(ClientTimeoutSeconds, 0);
    server.set_keep_alive_timeout(ClientTimeoutSeconds);
    // Also bounds bodies that the server reads itself.
    server.set_payload_max_length(MaximumBodyBytes);
    // A reply goes out at once, not after the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // A pool of WorkersPerListener threads for each listener instead of the library's default.
    server.new_task_queue = [] { return new httplib::ThreadPool(WorkersPerListener); };
}

void ProviderSimulator::Impl::appendLog(const QJsonObject &entry)
{
    // Does not lock; every caller already holds mutex.
    log.append(entry);
}

void ProviderSimulator::Impl::delay(int milliseconds)
{
    std::unique_lock lock(stopMutex);
    // Returns early as soon as stop sets stopping, so an injected delay never holds up stop for
    // its full length.
    stopCondition.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return stopping; });
}

bool ProviderSimulator::Impl::takeLargeBodyTurn()
{
    std::unique_lock lock(stopMutex);
    // Blocks while LargeBodiesAtOnce bodies are being worked on; with 8 taken, a ninth waits until
    // one is given back or the simulator stops.
    stopCondition.wait(lock, [this] { return stopping || largeBodies < LargeBodiesAtOnce; });
    if (stopping)
        return false;
    ++largeBodies;
    return true;
}

void ProviderSimulator::Impl::giveLargeBodyTurn()
{
    {
        std::lock_guard lock(stopMutex);
        // Always paired with a successful takeLargeBodyTurn, through the guard in install.
        --largeBodies;
    }
    // The condition is shared with delay, so notify_one could wake a delaying thread and leave a
    // waiting body asleep.
    stopCondition.notify_all();
}

std::optional<FaultRule> ProviderSimulator::Impl::takeFault(const QString &service,
                                                            const QString &operation)
{
    // The first matching rule in the order added wins; "*" matches any service or operation.
    for (qsizetype index = 0; index < faults.size(); ++index) {
        FaultRule &rule = faults[index];
        if ((rule.service == u"*" || rule.service == service)
            && (rule.operation == u"*" || rule.operation == operation)) {
            // The copy keeps the count as it was before this use.
            const FaultRule taken = rule;
            // A count of 2 is kept at 1 on the first match and removed on the second; a count of 0
            // or below is never decremented and matches for ever.
            if (rule.count > 0 && --rule.count == 0)
                faults.removeAt(index);
            return taken;
        }
    }
    return std::nullopt;
}

void ProviderSimulator::Impl::serve(const QString &listener, const httplib::Request &request,
                                    httplib::Response &response)
{
    // Any request on any listener, the control listener included, counts as activity.
    lastActivity = steadyMilliseconds();
    // Lowercased for routing so path case does not matter; the log keeps the path as sent.
    const QString path = fromUtf8(request.path).toLower();
    // wellFormed starts true and soapCall overwrites it with what it parsed.
    QJsonObject entry{{QStringLiteral("listener"), listener},
                      {QStringLiteral("path"), fromUtf8(request.path)},
                      {QStringLiteral("method"), fromUtf8(request.method)},
                      {QStringLiteral("wellFormed"), true}};
    Outcome outcome;
    // Control requests are left out of the log, so reading the log does not change it.
    bool logged = true;
    try {
        const bool post = request.method == "POST";
        // Both gateway listeners serve the same gateway, account and feedback routes.
        const bool firstHost = listener == u"gw-host" || listener == u"gw-ip";
        if (listener == u"ctl") {
            logged = false;
            outcome = control(request);
        } else if (post && firstHost && path == u"/sdk/linkws.asmx") {
            outcome = soapCall(listener, GatewayService, request, &entry);
        } else if (post && firstHost && path == u"/qlbkeyserver.asmx") {
            outcome = soapCall(listener, AccountService, request, &entry);
        } else if (post && listener == u"api" && path == u"/api.asmx") {
            outcome = soapCall(listener, CommandService, request, &entry);
        } else if (post && firstHost && path == FeedbackPath) {
            outcome = feedback(request, &entry);
        } else if (post && listener == u"api" && path == u"/partner/fileupload") {
            outcome = upload(request, &entry);
        } else if (!post && listener == u"api" && path.startsWith(u"/upload/")) {
            // The model is read under the mutex, as on every other route.
            std::lock_guard lock(mutex);
            // The file name keeps its letter case: a mixed-case address is served as written.
            const auto file = model.uploadedFile(fromUtf8(request.path).mid(8));
            outcome.status = file ? 200 : 404;
            outcome.body = file.value_or(QByteArray());
            outcome.contentType = QStringLiteral("image/jpeg");
        } else if (!post && listener == u"api" && path.startsWith(u"/m/")) {
            std::lock_guard lock(mutex);
            // Uses the lowercased path, so the search id is looked up in lowercase.
            const auto page = model.webMessagePage(path.mid(3));
            outcome.status = page ? 200 : 404;
            outcome.body = page.value_or(QString()).toUtf8();
            outcome.contentType = QStringLiteral("text/html; charset=utf-8");
        } else {
            outcome.status = 404;
            outcome.body = "Not Found";
            outcome.contentType = QStringLiteral("text/plain");
        }
    } catch (const std::exception &exception) {
        // Drops anything a handler set before throwing; the reply becomes a soap:Server fault with
        // the exception text and an empty logged reply.
        outcome = Outcome();
        outcome.status = 500;
        outcome.body =
            soapFault(QStringLiteral("soap:Server"), QString::fromUtf8(exception.what()));
    }
    if (logged) {
        // A dropped connection is logged with status 0 since no real status reaches the client.
        entry.insert(QStringLiteral("status"), outcome.close ? 0 : outcome.status);
        entry.insert(QStringLiteral("reply"), outcome.logged);
        std::lock_guard lock(mutex);
        appendLog(entry);
    }
    // A large request (a voice file) leaves megabytes free in this worker thread's heap; given
    // back, the process that hosts the simulator does not keep one such heap per worker.
    if (request.body.size() > static_cast<size_t>(RequestLog::TextLimit))
        malloc_trim(0);
    if (outcome.close) {
        // Headers go out, then the connection drops before the promised body.
        response.status = 200;
        // Announces a 1024-byte body and then fails at once, so the client sees headers and a cut
        // connection.
        response.set_content_provider(1024, "text/xml; charset=utf-8",
                                      [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    }
    response.status = outcome.status;
    response.set_content(outcome.body.toStdString(), toStd(outcome.contentType));
    // The redirect points back at the same path and sets the cookie that upload checks, so the
    // client's retry gets through.
    if (outcome.status == 302) {
        response.set_header("Location", request.path);
        response.set_header("Set-Cookie", "PartnerSession=1; Path=/");
    }
}

Outcome ProviderSimulator::Impl::soapCall(const QString &listener, const QString &service,
                                          const httplib::Request &request, QJsonObject *entry)
{
    Q_UNUSED(listener);
    // Checks run in this order: document type, XML, SOAPAction, known operation, injected fault,
    // then the model; a request that fails an earlier check never consumes a fault rule.
    Outcome outcome;
    const SoapRequest soap = parseSoapRequest(QByteArray::fromRawData(
        request.body.data(), static_cast<qsizetype>(request.body.size())));
    // Surrounding quotes are stripped: "\"X\"" becomes X; a lone quote character is left as it is.
    QString action = fromUtf8(request.get_header_value("SOAPAction")).trimmed();
    if (action.size() >= 2 && action.startsWith(u'"') && action.endsWith(u'"'))
        action = action.mid(1, action.size() - 2);
    // The entry is filled before the checks, so refused requests are logged with what was parsed.
    entry->insert(QStringLiteral("service"), service);
    entry->insert(QStringLiteral("soapAction"), action);
    entry->insert(QStringLiteral("op"), soap.operation);
    entry->insert(QStringLiteral("params"), maskedParameters(soap.parameters));
    entry->insert(QStringLiteral("wellFormed"), soap.wellFormed);

    // Sets the 500 SOAP fault and returns a copy of the outcome for the caller to return.
    const auto fault = [&outcome](const QString &code, const QString &text) {
        outcome.status = 500;
        outcome.body = soapFault(code, text);
        outcome.logged = QStringLiteral("fault: ") + text;
        return outcome;
    };
    if (soap.declaresDocumentType)
        return fault(QStringLiteral("soap:Client"),
                     QStringLiteral("a document type is not allowed in a request"));
    if (!soap.wellFormed)
        return fault(QStringLiteral("soap:Client"), QStringLiteral("unreadable request"));
    // The action must be exactly ServiceNamespace followed by the operation read from the body.
    if (action != ServiceNamespace + soap.operation)
        return fault(QStringLiteral("soap:Client"),
                     QStringLiteral("SOAPAction does not name the operation"));
    // The command service knows only Execute; the other two use their lists of operation names.
    const bool known = service == GatewayService   ? gatewayOperations().contains(soap.operation)
                       : service == AccountService ? accountOperations().contains(soap.operation)
                                                   : soap.operation == u"Execute";
    if (!known)
        return fault(QStringLiteral("soap:Client"), QStringLiteral("unknown operation"));

    std::optional<FaultRule> injected;
    {
        // The rule is taken under the mutex, but the action runs unlocked so a delay does not
        // block other requests.
        std::lock_guard lock(mutex);
        injected = takeFault(service, soap.operation);
    }
    if (injected) {
        const QString mode = injected->mode;
        if (mode.startsWith(u"delay:")) {
            // "delay:1500" waits 1.5 seconds, then goes on to the normal answer below.
            delay(mode.mid(6).toInt());
        } else if (mode.startsWith(u"code:") || mode.startsWith(u"reply:")) {
            // The value after the first colon becomes the operation's result: "code:-3" answers
            // with the result -3 without touching the model.
            const QString value = mode.mid(mode.indexOf(u':') + 1);
            outcome.body = soapResponse(soap.operation, value);
            outcome.logged = value;
            return outcome;
        } else if (mode == u"http500") {
            outcome.status = 500;
            outcome.contentType = QStringLiteral("text/html");
            outcome.body = "<html><body>Internal Server Error</body></html>";
            outcome.logged = QStringLiteral("http500");
            return outcome;
        } else if (mode == u"soapfault") {
            return fault(QStringLiteral("soap:Server"), QStringLiteral("injected fault"));
        } else if (mode == u"malformed") {
            // Breaks off inside an element, so the client's XML parse fails.
            outcome.body = "<?xml version=\"1.0\"?><soap:Envelope><soap:Body><"
                           + soap.operation.toUtf8() + "Response><broken";
            outcome.logged = QStringLiteral("malformed");
            return outcome;
        } else if (mode == u"close") {
            outcome.close = true;
            outcome.logged = QStringLiteral("closed");
            return outcome;
        }
    }

    QString result;
    {
        std::lock_guard lock(mutex);
        if (service == CommandService) {
            bool wellFormed = true;
            // Execute reports whether the inner command parsed; that replaces the outer request's
            // wellFormed in the log.
            result = model.Execute(soap.parameter(QStringLiteral("Command")), &wellFormed);
            entry->insert(QStringLiteral("wellFormed"), wellFormed);
        } else {
            result = runOperation(service, soap);
            // A null result means runOperation has no branch for the operation.
            if (result.isNull())
                return fault(QStringLiteral("soap:Server"), QStringLiteral("not implemented"));
        }
    }
    outcome.body = soapResponse(soap.operation, result);
    outcome.logged = result;
    return outcome;
}

// Runs one gateway or account operation; a null text for the ones the simulator leaves out.
QString ProviderSimulator::Impl::runOperation(const QString &service, const SoapRequest &soap)
{
    // Parameter names are matched as given here, with the provider's letter case.
    const auto value = [&soap](const char *name) { return soap.parameter(QLatin1String(name)); };
    const QString &operation = soap.operation;
    QString result;
    if (service == AccountService) {
        if (operation == u"CheckBkey")
            result = model.CheckBkey(value("sendtxt"));
        else if (operation == u"getuserinfo")
            result = model.getuserinfo(value("userid"), value("userpsw"));
        else
            return QString();
    } else if (operation == u"BatchSend") {
        // Numeric results from the model are sent as decimal text inside the SOAP response.
        result =
            QString::number(model.BatchSend(value("CorpID"), value("Pwd"), value("Mobile"),
                                            value("Content"), value("Cell"), value("SendTime")));
    } else if (operation == u"SelSum") {
        result = QString::number(model.SelSum(value("CorpID"), value("Pwd")));
    } else if (operation == u"Get") {
        result = model.Get(value("CorpID"), value("Pwd"));
    } else if (operation == u"ChargeUp") {
        result = QString::number(
            model.ChargeUp(value("CorpID"), value("Pwd"), value("CardNo"), value("CardPwd")));
    } else if (operation == u"UpdPwd") {
        result = QString::number(model.UpdPwd(value("CorpID"), value("Pwd"), value("NewPwd")));
    } else {
        return QString();
    }
    // An empty reply is a real answer, not "left out".
    return result.isNull() ? QStringLiteral("") : result;
}

Outcome ProviderSimulator::Impl::upload(const httplib::Request &request, QJsonObject *entry)
{
    Outcome outcome;
    outcome.contentType = QStringLiteral("text/xml; charset=utf-8");
    // A missing multipart field gives an empty text rather than an error.
    const auto field = [&request](const char *name) {
        return request.has_file(name) ? fromUtf8(request.get_file_value(name).content) : QString();
    };
    const bool hasFile = request.has_file("Myfile");
    const QByteArray content =
        hasFile ? QByteArray::fromStdString(request.get_file_value("Myfile").content)
                : QByteArray();
    entry->insert(QStringLiteral("service"), UploadService);
    entry->insert(QStringLiteral("op"), QStringLiteral("FileUpload"));
    // Only the file's size is logged, never its bytes; the password is masked by its key.
    entry->insert(QStringLiteral("params"),
                  maskedParameters({{QStringLiteral("LoginName"), field("LoginName")},
                                    {QStringLiteral("Password"), field("Password")},
                                    {QStringLiteral("Myfile"),
                                     QStringLiteral("%1 bytes").arg(content.size())}}));
    // Held to the end: the redirect setting, the fault list and the model are all read under it.
    std::lock_guard lock(mutex);
    const std::string cookie = request.get_header_value("Cookie");
    // With the redirect on, a first upload without the cookie gets 302; serve sets the cookie, and
    // the retry that carries it continues.
    if (model.redirectFirstUpload() && cookie.find("PartnerSession=1") == std::string::npos) {
        outcome.status = 302;
        outcome.logged = QStringLiteral("redirect");
        return outcome;
    }
    // The fault is taken after the redirect check, so a redirected upload consumes no rule.
    if (const auto injected = pageFault(takeFault(UploadService, QStringLiteral("FileUpload")),
                                        outcome.contentType))
        return *injected;
    const QString reply = model.Upload(field("LoginName"), field("Password"), hasFile, content,
                                       QStringLiteral("http://127.0.0.1:%1").arg(ports.command));
    outcome.body = reply.toUtf8();
    outcome.logged = reply;
    return outcome;
}

Outcome ProviderSimulator::Impl::feedback(const httplib::Request &request, QJsonObject *entry)
{
    Outcome outcome;
    outcome.contentType = QStringLiteral("text/html; charset=utf-8");
    const auto field = [&request](const char *name) {
        // Fields come from the parsed form or query parameters; a missing one is empty.
        return request.has_param(name) ? fromUtf8(request.get_param_value(name)) : QString();
    };
    entry->insert(QStringLiteral("service"), FeedbackService);
    entry->insert(QStringLiteral("op"), QStringLiteral("ly"));
    entry->insert(QStringLiteral("params"),
                  maskedParameters({{QStringLiteral("action"), field("action")},
                                    {QStringLiteral("name"), field("name")},
                                    {QStringLiteral("info"), field("info")}}));
    entry->insert(QStringLiteral("contentType"),
                  fromUtf8(request.get_header_value("Content-Type")));
    // The form's fields in the order they came.
    entry->insert(QStringLiteral("body"), fromUtf8(request.body));
    std::lock_guard lock(mutex);
    // Without an injected fault, every feedback post gets the same fixed reply.
    if (const auto injected = pageFault(takeFault(FeedbackService, QStringLiteral("ly")),
                                        outcome.contentType))
        return *injected;
    outcome.logged = QStringLiteral("成功");
    outcome.body = outcome.logged.toUtf8();
    return outcome;
}

QByteArray ProviderSimulator::Impl::timeReply()
{
    // Called on the time listener's thread; it counts as activity like an HTTP request.
    lastActivity = steadyMilliseconds();
    std::lock_guard lock(mutex);
    // A fixed value set through /ctl/time wins; otherwise the model's time plus the 1900 offset,
    // cut to 32 bits: Unix time 0 gives 2208988800.
    const quint32 seconds = timeSeconds.value_or(
        static_cast<quint32>(model.now().toSecsSinceEpoch() + Rfc868EpochOffsetSeconds));
    QByteArray bytes;
    // Big-endian four bytes: 2208988800 is 0x83AA7E80, sent as 83 AA 7E 80.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((seconds >> shift) & 0xFF));
    QString logged = QString::number(seconds);
    if (timeAnswer == TimeAnswer::Silence) {
        // A null array tells the time listener to send nothing.
        bytes = QByteArray();
        logged = QStringLiteral("silence");
    } else if (timeAnswer == TimeAnswer::Short) {
        // Only the first two of the four bytes go out.
        bytes.truncate(2);
        logged = QStringLiteral("short");
    }
    // Appended while mutex is still held, as appendLog requires; the entry has no path or status.
    appendLog(QJsonObject{{QStringLiteral("listener"), QStringLiteral("time")},
                          {QStringLiteral("service"), QStringLiteral("time")},
                          {QStringLiteral("reply"), logged}});
    return bytes;
}

Outcome ProviderSimulator::Impl::control(const httplib::Request &request)
{
    Outcome outcome;
    outcome.contentType = QStringLiteral("application/json");
    const QString path = fromUtf8(request.path).toLower();
    // A body that is not a JSON object gives an empty body object; /ctl/phrases also accepts a
    // bare array through document.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    const QJsonObject body = document.object();
    const auto json = [&outcome](const QJsonValue &value) {
        outcome.body = value.isArray()
                           ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    };
    // One lock for the whole request, so each control change is seen whole by the other listeners.
    std::lock_guard lock(mutex);
    // Checked before any route, so without the right token even an unknown path gets 403, not 404.
    if (!sameToken(request.get_header_value(ControlTokenHeader), controlToken)) {
        outcome.status = 403;
        json(QJsonObject{{QStringLiteral("error"), QStringLiteral("control token required")}});
        return outcome;
    }
    if (request.method == "GET" && path == u"/ctl/log") {
        json(log.entries());
    } else if (request.method == "GET" && path == u"/ctl/sent") {
        json(model.sentJson());
    } else if (request.method == "GET" && path == u"/ctl/state") {
        json(model.stateJson());
    } else if (request.method == "POST" && path == u"/ctl/reset") {
        // The same steps as ProviderSimulator::reset, done here under the lock already held.
        model.load(config);
        faults.clear();
        timeAnswer = TimeAnswer::Time;
        timeSeconds.reset();
        log.clear();
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else if (request.method == "POST" && path == u"/ctl/fault") {
        FaultRule rule;
        // Missing service or op default to "*" and a missing count to 1, so a rule with only a
        // mode fires once for any request.
        rule.service = body.value(u"service").toString(QStringLiteral("*"));
        rule.operation = body.value(u"op").toString(QStringLiteral("*"));
        rule.mode = body.value(u"mode").toString();
        rule.count = body.value(u"count").toInt(1);
        // The mode "clear" drops every rule instead of adding one.
        if (rule.mode == u"clear")
            faults.clear();
        else
            faults.append(rule);
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else if (request.method == "POST" && path == u"/ctl/inbox") {
        QStringList records;
        for (const QJsonValue &record : body.value(u"records").toArray()) {
            if (record.isString()) {
                records.append(record.toString());
                continue;
            }
            const QJsonObject fields = record.toObject();
            // An object record becomes "mobile#text#time"; mobile "5" and text "hi" give "5#hi#"
            // followed by the time, which defaults to the model's now.
            const QString time = fields.value(u"time").toString(
                model.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            records.append(fields.value(u"mobile").toString() + u'#'
                           + fields.value(u"text").toString() + u'#' + time);
        }
        model.queueInbox(body.value(u"account").toString(), records);
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else if (request.method == "POST" && path == u"/ctl/time") {
        const QString mode = body.value(u"mode").toString(QStringLiteral("time"));
        // Any mode other than "silence" or "short", or none, answers with the time.
        timeAnswer = mode == u"silence" ? TimeAnswer::Silence
                     : mode == u"short" ? TimeAnswer::Short
                                        : TimeAnswer::Time;
        // Setting a mode clears a fixed value unless the same request gives new seconds.
        timeSeconds.reset();
        if (body.contains(u"seconds"))
            timeSeconds = static_cast<quint32>(body.value(u"seconds").toInteger());
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else if (request.method == "POST" && path == u"/ctl/accounts") {
        model.mergeAccounts(body);
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else if (request.method == "POST" && path == u"/ctl/cards") {
        model.mergeCards(body);
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else if (request.method == "POST" && path == u"/ctl/phrases") {
        QStringList phrases;
        const QJsonArray list =
            document.isArray() ? document.array() : body.value(u"phrases").toArray();
        for (const QJsonValue &phrase : list)
            phrases.append(phrase.toString());
        model.setPhrases(phrases);
        json(QJsonObject{{QStringLiteral("ok"), true}});
    } else {
        // Only the listed method and path pairs are known; a right path with the wrong method also
        // lands here.
        outcome.status = 404;
        json(QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown control request")}});
    }
    return outcome;
}

} // namespace providersim
