// The simulator program against hostile and heavy requests; its memory is read from /proc.
#include "tools/provider-sim/request_log.h"

#include <httplib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The resident memory of a running process in bytes; 0 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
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
                  const std::string &body, Framing framing)
{
    RawAnswer answer;
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0)
        return answer;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socketHandle);
        return answer;
    }
    const bool packed = framing == Framing::Gzip || framing == Framing::ChunkedGzip;
    const bool chunked = framing == Framing::Chunked || framing == Framing::ChunkedGzip;
    const std::string content = packed ? gzipped(body) : body;
    std::string wire = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Type: text/xml; charset=utf-8\r\nConnection: close\r\n";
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

class HostileRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program.start(QStringLiteral(PROVIDER_SIM_PROGRAM), {});
        ASSERT_TRUE(m_program.waitForStarted(5000));
        ASSERT_TRUE(m_program.waitForReadyRead(10000));
        m_ports = QJsonDocument::fromJson(m_program.readLine()).object();
        ASSERT_GT(m_ports.value(u"gw-host").toInt(), 0);
    }

    void TearDown() override
    {
        m_program.terminate();
        if (!m_program.waitForFinished(5000))
            m_program.kill();
        m_program.waitForFinished(5000);
    }

    qint64 resident() const { return residentBytes(m_program.processId()); }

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
