// The simulator program against hostile and heavy requests; its memory is read from /proc.
#include "tests/support/hang_guard.h"
#include "tools/provider-sim/request_log.h"

#include <httplib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// A memory figure of a running process in bytes (VmRSS now, VmHWM its peak); 0 when it
// cannot be read.
qint64 memoryBytes(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

qint64 residentBytes(qint64 pid)
{
    return memoryBytes(pid, "VmRSS");
}

int connectTo(int port)
{
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socketHandle);
        return -1;
    }
    return socketHandle;
}

std::string envelope(const std::string &prologue, const std::string &operation,
                     const std::string &parameters)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + prologue
           + "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
             "<soap:Body><"
           + operation + " xmlns=\"http://tempuri.org/\">" + parameters + "</" + operation
           + "></soap:Body></soap:Envelope>";
}

std::string contentCheck(const std::string &text, const std::string &prologue = {})
{
    return envelope(prologue, "CheckBkey", "<sendtxt>" + text + "</sendtxt>");
}

enum class Framing { Length, Chunked, Gzip, ChunkedGzip };

std::string gzipped(const std::string &data)
{
    z_stream stream{};
    // 16 over the window bits asks for the gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    std::string packed(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

struct RawAnswer {
    int status = 0; // 0: the connection closed with no answer
    std::string text;
};

// Posts over a plain socket and reads the answer as soon as one comes, also when the server
// answers before the body is sent whole and the rest cannot be written any more.
RawAnswer postRaw(int port, const std::string &path,
                  const std::vector<std::pair<std::string, std::string>> &headers,
                  const std::string &body, Framing framing, const std::string &method = "POST",
                  const std::string &contentType = "text/xml; charset=utf-8")
{
    RawAnswer answer;
    const int socketHandle = connectTo(port);
    if (socketHandle < 0)
        return answer;
    const bool packed = framing == Framing::Gzip || framing == Framing::ChunkedGzip;
    const bool chunked = framing == Framing::Chunked || framing == Framing::ChunkedGzip;
    const std::string content = packed ? gzipped(body) : body;
    std::string wire = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                       + contentType + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : headers)
        wire += name + ": " + value + "\r\n";
    if (packed)
        wire += "Content-Encoding: gzip\r\n";
    if (chunked) {
        wire += "Transfer-Encoding: chunked\r\n\r\n";
        constexpr size_t ChunkBytes = 64 * 1024;
        for (size_t offset = 0; offset < content.size(); offset += ChunkBytes) {
            const std::string chunk = content.substr(offset, ChunkBytes);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            wire += size + chunk + "\r\n";
        }
        wire += "0\r\n\r\n";
    } else {
        wire += "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
    }

    size_t sent = 0;
    bool writable = true;
    for (;;) {
        pollfd watched{socketHandle, static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0};
        // Generous: the server may be slow on a busy machine, never silent this long.
        if (::poll(&watched, 1, 60000) <= 0)
            break;
        if (watched.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t length = ::recv(socketHandle, buffer, sizeof buffer, 0);
            if (length <= 0)
                break;
            answer.text.append(buffer, static_cast<size_t>(length));
            continue;
        }
        const ssize_t length = ::send(socketHandle, wire.data() + sent,
                                      std::min<size_t>(wire.size() - sent, 256 * 1024),
                                      MSG_NOSIGNAL | MSG_DONTWAIT);
        if (length < 0 && errno != EAGAIN && errno != EINTR)
            writable = false;
        else if (length > 0 && (sent += static_cast<size_t>(length)) == wire.size())
            writable = false;
    }
    ::close(socketHandle);
    if (answer.text.rfind("HTTP/1.1 ", 0) == 0)
        answer.status = std::atoi(answer.text.c_str() + 9);
    return answer;
}

// What a connection got instead of its answer: the status line, or none, and how much of its
// request it had sent.
std::string unansweredKind(const std::string &answer, size_t sent, size_t whole)
{
    const std::string sending = sent < whole ? ", request sent in part" : ", request sent whole";
    if (answer.empty())
        return "nothing" + sending;
    return "'" + answer.substr(0, answer.find('\r')) + "'" + sending;
}

std::string describe(const std::map<std::string, int> &counts)
{
    std::string text;
    for (const auto &[kind, count] : counts)
        text += std::to_string(count) + " × " + kind + "\n";
    return text;
}

class HostileRequests : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(const QStringList &arguments)
    {
        m_program.start(QStringLiteral(PROVIDER_SIM_PROGRAM), arguments);
        ASSERT_TRUE(m_program.waitForStarted(HangGuardMilliseconds));
        ASSERT_TRUE(m_program.waitForReadyRead(HangGuardMilliseconds));
        m_ports = QJsonDocument::fromJson(m_program.readLine()).object();
        ASSERT_GT(m_ports.value(u"gw-host").toInt(), 0);
    }

    void TearDown() override
    {
        m_program.terminate();
        if (!m_program.waitForFinished(HangGuardMilliseconds))
            m_program.kill();
        m_program.waitForFinished(HangGuardMilliseconds);
    }

    // Restarts the simulator with a short deadline for a request's headers, and so for its
    // body, so that a test waits seconds, not minutes.
    void restartWithDeadline(int milliseconds)
    {
        ASSERT_TRUE(m_configFolder.isValid());
        QFile config(m_configFolder.filePath(QStringLiteral("config.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QByteArray(R"({"requestDeadlineMilliseconds": )")
                     + QByteArray::number(milliseconds) + "}");
        config.close();
        TearDown();
        start({QStringLiteral("--config"), config.fileName()});
    }

    qint64 resident() const { return residentBytes(m_program.processId()); }
    qint64 peak() const { return memoryBytes(m_program.processId(), "VmHWM"); }
    int port(const char *listener) const { return m_ports.value(QLatin1String(listener)).toInt(); }

    httplib::Client client(const char *listener) const
    {
        httplib::Client http("127.0.0.1", m_ports.value(QLatin1String(listener)).toInt());
        http.set_read_timeout(10, 0);
        http.set_write_timeout(10, 0);
        http.set_keep_alive(true);
        return http;
    }

    static httplib::Result checkContent(httplib::Client &http, const std::string &body)
    {
        return http.Post("/QLBKeyServer.asmx",
                         {{"SOAPAction", "\"http://tempuri.org/CheckBkey\""}}, body,
                         "text/xml; charset=utf-8");
    }

    QTemporaryDir m_configFolder;
    QProcess m_program;
    QJsonObject m_ports;
};

TEST_F(HostileRequests, DocumentTypeIsRefusedAndNoEntityExpanded)
{
    httplib::Client http = client("gw-host");
    ASSERT_TRUE(checkContent(http, contentCheck("warm")));
    const qint64 before = resident();
    ASSERT_GT(before, 0);

    // One entity of 4,000 characters used 50,000 times: 150 kB that would expand to 200 MB.
    std::string uses;
    for (int index = 0; index < 50000; ++index)
        uses += "&e;";
    const std::string prologue =
        "<!DOCTYPE soap:Envelope [<!ENTITY e \"" + std::string(4000, 'x') + "\">]>";
    const auto refused = checkContent(http, contentCheck(uses, prologue));
    ASSERT_TRUE(refused) << httplib::to_string(refused.error());
    EXPECT_EQ(refused->status, 500);
    EXPECT_NE(refused->body.find("<faultcode>soap:Client</faultcode>"), std::string::npos);
    EXPECT_NE(refused->body.find("document type"), std::string::npos) << refused->body;
    EXPECT_LT(resident() - before, 32 * MiB);

    // Inside a command, a document type makes the command unreadable to the strict reading.
    std::string command = "&lt;!DOCTYPE Root [&lt;!ENTITY e \"" + std::string(4000, 'x')
                          + "\"&gt;]&gt;&lt;Root&gt;&lt;Function&gt;ShowAccount&lt;/Function&gt;"
                            "&lt;Content&gt;";
    for (int index = 0; index < 50000; ++index)
        command += "&amp;e;";
    command += "&lt;/Content&gt;&lt;/Root&gt;";
    httplib::Client api = client("api");
    const auto unread = api.Post("/API.asmx", {{"SOAPAction", "\"http://tempuri.org/Execute\""}},
                                 envelope({}, "Execute", "<Command>" + command + "</Command>"),
                                 "text/xml; charset=utf-8");
    ASSERT_TRUE(unread) << httplib::to_string(unread.error());
    EXPECT_EQ(unread->status, 200);
    EXPECT_NE(unread->body.find("&lt;Code&gt;1001&lt;/Code&gt;"), std::string::npos)
        << unread->body.substr(0, 400);
    EXPECT_LT(resident() - before, 32 * MiB);

    // A small document type is refused the same way; an ordinary request still answers.
    const auto small = checkContent(http, contentCheck("&e;", "<!DOCTYPE x [<!ENTITY e \"y\">]>"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 500);
    const auto ordinary = checkContent(http, contentCheck("你好"));
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->status, 200);
    EXPECT_NE(ordinary->body.find(">ok<"), std::string::npos) << ordinary->body;
}

TEST_F(HostileRequests, BodyOverTheLimitIsRefusedOnEveryListener)
{
    struct Case {
        const char *listener;
        const char *path;
        Framing framing;
        qint64 unpackedBytes;
        int status;
    };
    const Case cases[] = {
        {"gw-host", "/SDK/LinkWS.asmx", Framing::Length, 20 * MiB, 413},
        {"gw-ip", "/QLBKeyServer.asmx", Framing::Length, 20 * MiB, 413},
        {"api", "/Partner/FileUpload", Framing::Length, 20 * MiB, 413},
        {"ctl", "/ctl/accounts", Framing::Length, 20 * MiB, 413},
        {"gw-host", "/QLBKeyServer.asmx", Framing::Chunked, 24 * MiB, 413},
        {"api", "/API.asmx", Framing::Chunked, 24 * MiB, 413},
        {"ctl", "/ctl/accounts", Framing::Chunked, 24 * MiB, 413},
        // Small on the wire, large once unpacked.
        {"gw-ip", "/QLBKeyServer.asmx", Framing::Gzip, 64 * MiB, 413},
        {"api", "/Partner/FileUpload", Framing::Gzip, 64 * MiB, 413},
        {"gw-host", "/QLBKeyServer.asmx", Framing::ChunkedGzip, 64 * MiB, 413},
        // Within the limit, every framing is read.
        {"gw-host", "/QLBKeyServer.asmx", Framing::Chunked, 64 * 1024, 200},
        {"gw-ip", "/QLBKeyServer.asmx", Framing::Gzip, 64 * 1024, 200},
        {"gw-host", "/QLBKeyServer.asmx", Framing::ChunkedGzip, 64 * 1024, 200},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(std::string(each.listener) + " " + each.path + " framing "
                     + std::to_string(static_cast<int>(each.framing)) + " "
                     + std::to_string(each.unpackedBytes));
        const qint64 before = resident();
        const std::string body = contentCheck(std::string(each.unpackedBytes, 'x'));
        const RawAnswer answer =
            postRaw(m_ports.value(QLatin1String(each.listener)).toInt(), each.path,
                    {{"SOAPAction", "\"http://tempuri.org/CheckBkey\""}}, body, each.framing);
        // A refusal closes the connection on the unread rest of the body; on a busy machine
        // the close can overtake the answer (the kernel drops what was not yet sent), so a
        // connection closed with nothing read counts as refused. A server that reads the body
        // whole answers 200, which does not.
        if (each.status != 413 || answer.status != 0)
            EXPECT_EQ(answer.status, each.status) << answer.text.substr(0, 300);
        else
            EXPECT_EQ(answer.text, "") << "closed within an answer";
        if (each.status == 200) {
            EXPECT_NE(answer.text.find(">ok<"), std::string::npos) << answer.text.substr(0, 300);
        }
        EXPECT_LT(resident() - before, 16 * MiB);
    }
    httplib::Client http = client("gw-host");
    const auto ordinary = checkContent(http, contentCheck("你好"));
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->status, 200);
}

TEST_F(HostileRequests, ManyPartsAndBodiesOfUnroutedMethodsAreRefusedUnread)
{
    const auto emptyParts = [](int count) {
        std::string body;
        for (int index = 0; index < count; ++index)
            body += "--b0und\r\nContent-Disposition: form-data; name=\"\"\r\n\r\n\r\n";
        return body + "--b0und--\r\n";
    };
    const std::string multipart = "multipart/form-data; boundary=b0und";
    struct Case {
        const char *name;
        const char *listener;
        const char *method;
        const char *path;
        int parts; // a multipart body of so many empty parts, else
        qint64 bytes; // a plain body of so many bytes
        Framing framing;
        int status;
    };
    const Case cases[] = {
        // Each empty part is kept with its own strings: half a million of them took 100 MB.
        {"many empty parts", "api", "POST", "/Partner/FileUpload", 500000, 0, Framing::Chunked,
         413},
        // Under 4 MiB as sent, over it once the parts count.
        {"parts within the length", "api", "POST", "/Partner/FileUpload", 70000, 0,
         Framing::Length, 413},
        // No route reads these bodies; the server used to read them whole before its answer.
        {"PRI chunked", "gw-host", "PRI", "/", 0, 48 * MiB, Framing::Chunked, 400},
        {"GET chunked", "api", "GET", "/upload/x.jpg", 0, 48 * MiB, Framing::Chunked, 400},
        {"OPTIONS gzip", "gw-ip", "OPTIONS", "/", 0, 48 * MiB, Framing::Gzip, 400},
        // A form of a few hundred parts is still read.
        {"few parts", "api", "POST", "/Partner/FileUpload", 300, 0, Framing::Chunked, 200},
    };
    const qint64 before = resident();
    ASSERT_GT(before, 0);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const RawAnswer answer =
            postRaw(port(each.listener), each.path, {},
                    each.parts > 0 ? emptyParts(each.parts) : std::string(each.bytes, 'x'),
                    each.framing, each.method, each.parts > 0 ? multipart : "text/plain");
        // As above, a refusal whose close overtakes its answer counts as refused.
        if (each.status == 200 || answer.status != 0)
            EXPECT_EQ(answer.status, each.status) << answer.text.substr(0, 300);
        else
            EXPECT_EQ(answer.text, "") << "closed within an answer";
#ifndef __SANITIZE_ADDRESS__
        // Under AddressSanitizer freed memory stays resident in its quarantine (256 MB).
        EXPECT_LT(peak() - before, 80 * MiB);
#endif
    }
    httplib::Client http = client("gw-host");
    const auto ordinary = checkContent(http, contentCheck("你好"));
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->status, 200);
}

TEST_F(HostileRequests, SlowHeadersDoNotStarveOtherRequests)
{
    ASSERT_NO_FATAL_FAILURE(restartWithDeadline(1000));

    // More slow clients than a listener has workers, each sending a byte every half second
    // for up to two minutes; before, each held its worker as long as it kept sending.
    constexpr int SlowClients = 40;
    std::vector<int> slow;
    for (int index = 0; index < SlowClients; ++index) {
        const int socketHandle = connectTo(port("gw-host"));
        ASSERT_GE(socketHandle, 0);
        slow.push_back(socketHandle);
        // One at a time, as slow clients come: a burst is another test.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string start = "POST /QLBKeyServer.asmx HTTP/1.1\r\nX-Slow: ";
        for (size_t sent = 0; sent < 240 && !done; ++sent) {
            const char byte = sent < start.size() ? start[sent] : 'a';
            for (const int socketHandle : slow)
                ::send(socketHandle, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    httplib::Client http = client("gw-host");
    http.set_read_timeout(90, 0);
    const auto started = std::chrono::steady_clock::now();
    const auto ordinary = checkContent(http, contentCheck("你好"));
    const auto waited = std::chrono::steady_clock::now() - started;
    done = true;
    trickle.join();
    ASSERT_TRUE(ordinary) << httplib::to_string(ordinary.error());
    EXPECT_EQ(ordinary->status, 200);
    // The deadline (1 s) and some rounds of it for the clients queued before; before, the
    // request waited for as long as the slow clients kept sending. 60 s is far above the one
    // on a busy machine and short of the other.
    EXPECT_LT(waited, std::chrono::seconds(60))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    // The slow clients are told why their connection ends.
    int timedOut = 0;
    for (const int socketHandle : slow) {
        pollfd watched{socketHandle, POLLIN, 0};
        char buffer[256] = {};
        if (::poll(&watched, 1, HangGuardMilliseconds) > 0
            && ::recv(socketHandle, buffer, sizeof buffer - 1, 0) > 0
            && std::string(buffer).rfind("HTTP/1.1 408", 0) == 0)
            ++timedOut;
        ::close(socketHandle);
    }
    EXPECT_EQ(timedOut, SlowClients);
}

TEST_F(HostileRequests, PausesOfClientOrServerAreWaitedOutAndATrickleIsCut)
{
    // With a deadline of 1 s, a body may take 1 s plus a second for every 64 KiB it brings.
    ASSERT_NO_FATAL_FAILURE(restartWithDeadline(1000));
    const auto request = [](size_t textBytes) {
        const std::string body = contentCheck(std::string(textBytes, 'x'));
        return "POST /QLBKeyServer.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: text/xml; charset=utf-8\r\nConnection: close\r\n"
               "SOAPAction: \"http://tempuri.org/CheckBkey\"\r\nContent-Length: "
               + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    struct Step {
        size_t bytes; // sent first (what is left of the request when more than that)
        int pauseMilliseconds; // then waited
        bool serverStopped; // during the pause, as a worker that gets no processor
    };
    struct Case {
        const char *name;
        size_t textBytes;
        std::vector<Step> steps; // the last one repeats until the request is sent
        int status;
    };
    const std::vector<Case> cases = {
        // 512 kB earn 8 s; the pause is longer than a read of the socket used to wait.
        {"client pauses within its time", 1024 * 1024,
         {{512 * 1024, 3000, false}, {1 << 30, 0, false}}, 200},
        // Bytes that wait while the server is stopped were sent in time.
        {"server stopped while the body waits", 40 * 1024,
         {{1024, 300, false}, {1 << 30, 2500, true}}, 200},
        // 100 bytes each 0.1 s, far below 64 KiB a second.
        {"trickle", 1024 * 1024, {{100, 100, false}}, 408},
    };
    const qint64 simulator = m_program.processId();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const std::string wire = request(each.textBytes);
        const int socketHandle = connectTo(port("gw-host"));
        ASSERT_GE(socketHandle, 0);
        std::string answer;
        const auto answerArrived = [&](int milliseconds) {
            pollfd watched{socketHandle, POLLIN, 0};
            char buffer[4096];
            while (::poll(&watched, 1, milliseconds) > 0) {
                const ssize_t length = ::recv(socketHandle, buffer, sizeof buffer, 0);
                if (length <= 0)
                    return true;
                answer.append(buffer, static_cast<size_t>(length));
            }
            return !answer.empty();
        };
        size_t sent = 0;
        // A trickle that is never cut ends after a few hundred steps.
        for (size_t index = 0; index < 400 && sent < wire.size() && !answerArrived(0); ++index) {
            const Step &step = each.steps[std::min(index, each.steps.size() - 1)];
            if (step.serverStopped)
                ::kill(static_cast<pid_t>(simulator), SIGSTOP);
            const size_t length = std::min(step.bytes, wire.size() - sent);
            for (size_t done = 0; done < length;) {
                const ssize_t written =
                    ::send(socketHandle, wire.data() + sent + done, length - done, MSG_NOSIGNAL);
                if (written <= 0)
                    break;
                done += static_cast<size_t>(written);
            }
            sent += length;
            std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMilliseconds));
            if (step.serverStopped)
                ::kill(static_cast<pid_t>(simulator), SIGCONT);
        }
        answerArrived(HangGuardMilliseconds);
        ::close(socketHandle);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + std::to_string(each.status));
        if (each.status == 200) {
            EXPECT_NE(answer.find(">ok<"), std::string::npos) << answer.substr(0, 300);
        }
    }
}

TEST_F(HostileRequests, BurstOfLargeRequestsIsAnsweredWithinBoundedMemory)
{
    // 200 requests of 3.9 MiB sent at once to one listener.
    constexpr int Clients = 200;
    const std::string body = contentCheck(std::string(3900 * 1024, 'x'));
    const std::string wire = "POST /QLBKeyServer.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: text/xml; charset=utf-8\r\nConnection: close\r\n"
                             "SOAPAction: \"http://tempuri.org/CheckBkey\"\r\nContent-Length: "
                             + std::to_string(body.size()) + "\r\n\r\n" + body;
    const qint64 before = resident();
    ASSERT_GT(before, 0);
    struct Connection {
        int socketHandle = -1;
        size_t sent = 0;
        std::string answer;
        bool reset = false;
        bool open = true;
    };
    std::vector<Connection> connections(Clients);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port("gw-host")));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (Connection &connection : connections) {
        connection.socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(connection.socketHandle, 0);
        ::connect(connection.socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    // A hang guard: the burst is answered in about 8 s on a quiet machine, 70 s at a load of 75.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(900);
    for (int open = Clients; open > 0 && std::chrono::steady_clock::now() < until;) {
        std::vector<pollfd> watched;
        std::vector<Connection *> owners;
        for (Connection &connection : connections) {
            if (!connection.open)
                continue;
            const bool writing = connection.sent < wire.size();
            watched.push_back({connection.socketHandle,
                               static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
            owners.push_back(&connection);
        }
        if (::poll(watched.data(), watched.size(), 1000) <= 0)
            continue;
        for (size_t index = 0; index < watched.size(); ++index) {
            Connection &connection = *owners[index];
            const short events = watched[index].revents;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t length = ::recv(connection.socketHandle, buffer, sizeof buffer, 0);
                if (length > 0) {
                    connection.answer.append(buffer, static_cast<size_t>(length));
                    continue;
                }
                if (length < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                connection.reset = length < 0;
                connection.open = false;
                --open;
            } else if (events & POLLOUT) {
                const ssize_t length = ::send(connection.socketHandle,
                                              wire.data() + connection.sent,
                                              std::min<size_t>(wire.size() - connection.sent,
                                                               256 * 1024),
                                              MSG_NOSIGNAL);
                if (length > 0)
                    connection.sent += static_cast<size_t>(length);
            }
        }
    }
    int answered = 0;
    int reset = 0;
    std::map<std::string, int> otherAnswers;
    for (Connection &connection : connections) {
        ::close(connection.socketHandle);
        reset += connection.reset ? 1 : 0;
        if (connection.answer.rfind("HTTP/1.1 200", 0) == 0
            && connection.answer.find(">ok<") != std::string::npos)
            ++answered;
        else
            ++otherAnswers[unansweredKind(connection.answer, connection.sent, wire.size())];
    }
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(answered, Clients) << describe(otherAnswers);
#ifndef __SANITIZE_ADDRESS__
    // Before: 700 MB and more, each request in progress holding several copies of its body.
    EXPECT_LT(peak() - before, 300 * MiB) << "before " << before << " peak " << peak();
#endif
}

TEST_F(HostileRequests, ThousandLargeRequestsLeaveMemoryNearWhereItStarted)
{
    httplib::Client http = client("gw-host");
    const std::string text(64 * 1024, 'a');
    const auto send = [&](int index) {
        const auto reply = checkContent(http, contentCheck(std::to_string(index) + text));
        return reply && reply->status == 200;
    };
    for (int index = 0; index < 20; ++index)
        ASSERT_TRUE(send(index));
    const qint64 before = resident();
    ASSERT_GT(before, 0);
    int answered = 0;
    for (int index = 0; index < 1000; ++index)
        answered += send(index) ? 1 : 0;
    EXPECT_EQ(answered, 1000);
#ifndef __SANITIZE_ADDRESS__
    // Under AddressSanitizer freed memory stays resident in its quarantine (256 MB), so the
    // resident size tells nothing there.
    const qint64 after = resident();
    EXPECT_LT(after - before, 48 * MiB) << "before " << before << " after " << after;
#endif
}

TEST(RequestLog, KeepsOnlyTheCutTextsWithinItsLimits)
{
    struct Case {
        qsizetype entryLimit;
        qsizetype characterLimit;
        qsizetype expectedEntries;
    };
    // Each entry keeps a cut text of a little over 16,384 characters.
    const Case cases[] = {{1000, 100000, 6}, {3, 100000, 3}, {1000, 1, 1}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.characterLimit);
        providersim::RequestLog log(each.entryLimit, each.characterLimit);
        for (int index = 0; index < 50; ++index)
            log.append({{QStringLiteral("op"), QString::number(index)},
                        {QStringLiteral("params"),
                         QJsonObject{{QStringLiteral("sendtxt"), QString(1000000, u'字')}}}});
        const QJsonArray entries = log.entries();
        ASSERT_EQ(entries.size(), each.expectedEntries);
        EXPECT_EQ(entries.last().toObject().value(u"op").toString(), QStringLiteral("49"));
        const QString text =
            entries.last().toObject().value(u"params").toObject().value(u"sendtxt").toString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("…(983616 more characters)"))) << text.right(30).toStdString();
        EXPECT_LE(log.characters(), std::max<qsizetype>(each.characterLimit, 17000));
        log.clear();
        EXPECT_EQ(log.entries().size(), 0);
        EXPECT_EQ(log.characters(), 0);
    }
}

} // namespace
