/*
 * Checks that the balance query fails cleanly on replies built to exhaust an XML reader. A
 * loopback HTTP server answers every POST with one of four bodies. The query must return -4 with
 * exactly one error dialog, and the process's peak memory may rise by at most 64 MB. A second test
 * calls ReadSoapResult directly: a shallow envelope gives its text, while deep nesting or any
 * DOCTYPE must throw SoapError of kind BadReply.
 */
#include "messaging/TWsReqObject.h"
#include "messaging/provider_settings.h"
#include "messaging/soap_client.h"

#include "tests/support/home_fixture.h"

#include <httplib.h>

#include <sys/resource.h>

#include <string>
#include <thread>

namespace {

// Opens a SelSum reply whose result text starts with 7, so a reply read whole would give the
// balance 7.
const std::string EnvelopeStart = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                                  "envelope/\"><soap:Body><SelSumResponse xmlns=\"http://"
                                  "tempuri.org/\"><SelSumResult>7";
const std::string EnvelopeEnd = "</SelSumResult></SelSumResponse></soap:Body></soap:Envelope>";
// Size of each blank write in the streamed bodies.
constexpr size_t Chunk = 64 * 1024;

// Peak memory of this process so far, in bytes.
long PeakMemory()
{
    // getrusage reports ru_maxrss in kilobytes on Linux, hence the scaling. Being a high-water
    // mark, it only grows, so tests compare its rise.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// A gateway that answers every request with the reply its test chose, where each reply
// would read as the balance 7 if it were taken whole.
class HostileProvider {
public:
    enum class Reply { DeepNesting, HugeBody, EndlessBody, EntityExpansion };

    explicit HostileProvider(Reply reply)
    {
        // Matches any path, so whatever endpoint the client posts to gets the chosen reply.
        m_server.Post(".*", [reply](const httplib::Request &, httplib::Response &response) {
            serve(reply, response);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // Bound means listening: a request waits in the backlog until the thread serves it.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // stop makes listen_after_bind return, which lets the thread be joined.
    ~HostileProvider()
    {
        m_server.stop();
        m_thread.join();
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    static void serve(Reply reply, httplib::Response &response)
    {
        switch (reply) {
        case Reply::DeepNesting: {
            std::string body = EnvelopeStart;
            // 100,000 opening tags and then their closes: about 700 KB wrapped in the envelope.
            for (int level = 0; level < 100000; ++level)
                body += "<a>";
            for (int level = 0; level < 100000; ++level)
                body += "</a>";
            response.set_content(body + EnvelopeEnd, "text/xml");
            break;
        }
        case Reply::HugeBody: {
            // 100 MB of blanks after the digit, which the balance would trim away.
            const size_t blanks = 100u * 1024 * 1024;
            const size_t total = EnvelopeStart.size() + blanks + EnvelopeEnd.size();
            // The provider is called with the bytes sent so far. At 0 it writes the start; after
            // that, offset minus the start size counts blanks already sent. Once all blanks are
            // out it writes the end, so exactly total bytes go out. For example, the second call
            // has written 0 and sends 64 KB.
            response.set_content_provider(
                total, "text/xml", [blanks](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset == 0)
                        return sink.write(EnvelopeStart.data(), EnvelopeStart.size());
                    const size_t written = offset - EnvelopeStart.size();
                    if (written >= blanks)
                        return sink.write(EnvelopeEnd.data(), EnvelopeEnd.size());
                    const std::string spaces(std::min(Chunk, blanks - written), ' ');
                    return sink.write(spaces.data(), spaces.size());
                });
            break;
        }
        case Reply::EndlessBody:
            // Chunked with no length and no end: after the start, every call writes another 64 KB
            // of blanks, so only the client's own limits or timeout stop it.
            response.set_chunked_content_provider(
                "text/xml", [](size_t offset, httplib::DataSink &sink) {
                    if (offset == 0)
                        return sink.write(EnvelopeStart.data(), EnvelopeStart.size());
                    const std::string spaces(Chunk, ' ');
                    return sink.write(spaces.data(), spaces.size());
                });
            break;
        case Reply::EntityExpansion: {
            // 160 KB that expand to 160 million characters.
            std::string body = "<?xml version=\"1.0\"?><!DOCTYPE soap:Envelope [<!ENTITY e \""
                + std::string(4000, ' ') + "\">]>" + EnvelopeStart;
            // 40,000 references to a 4,000-space entity, which is 160 million spaces if expanded.
            for (int reference = 0; reference < 40000; ++reference)
                body += "&e;";
            response.set_content(body + EnvelopeEnd, "text/xml");
            break;
        }
        }
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

using HostileRepliesTest = HomeFixture;

TEST_F(HostileRepliesTest, EachEndsInTheProvidersErrorWithMemoryBounded)
{
    struct Case {
        const char *name;
        HostileProvider::Reply reply;
    };
    const Case cases[] = {
        {"nested 100,000 deep", HostileProvider::Reply::DeepNesting},
        {"100 MB body", HostileProvider::Reply::HugeBody},
        {"endless body", HostileProvider::Reply::EndlessBody},
        {"internal entities", HostileProvider::Reply::EntityExpansion},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        HostileProvider provider(testCase.reply);
        // Fresh settings each case point the client at this case's server, with a 5-second receive
        // timeout.
        ProviderSettings = SmsProviderSettings{};
        ProviderSettings.HostEndpoint = provider.endpoint();
        ProviderSettings.ReceiveTimeoutMilliseconds = 5000;
        const long peakBefore = PeakMemory();

        // The balance query is the first request of a login; it fails as on a dead network.
        TWsReqObject request;
        EXPECT_EQ(request.QueryBalance(QStringLiteral("v100"), QStringLiteral("pass"), true), -4.0);
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.shown().last().text, QStringLiteral("查询余额失败。"));
        m_dialogs.clear();

        // Growth of the peak since just before the query must stay under 64 MB.
        EXPECT_LT(PeakMemory() - peakBefore, 64L * 1024 * 1024);
    }
}

TEST(SoapReply, DeepNestingAndDocumentTypesAreRefused)
{
    const QByteArray start = QByteArray::fromStdString(EnvelopeStart);
    const QByteArray end = QByteArray::fromStdString(EnvelopeEnd);
    const QByteArray shallow = start + QByteArray("<a><b>1</b></a>") + end;
    // The inner text follows the 7, so the result reads 71.
    EXPECT_EQ(ReadSoapResult(shallow), QStringLiteral("71"));
    // Nesting only 100 deep is already refused, and a DOCTYPE is refused with or without entities.
    const QByteArray cases[] = {
        start + QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100) + end,
        "<!DOCTYPE x [<!ENTITY e \"1\">]>" + start + "&e;" + end,
        "<!DOCTYPE x>" + start + end,
    };
    for (const QByteArray &reply : cases) {
        try {
            ReadSoapResult(reply);
            // Reaching here means the reply was accepted; the first 80 bytes identify the case.
            ADD_FAILURE() << "accepted: " << reply.left(80).toStdString();
        } catch (const SoapError &error) {
            EXPECT_EQ(error.kind(), SoapError::Kind::BadReply);
        }
    }
}

} // namespace
