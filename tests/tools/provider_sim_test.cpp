/*
 * Runs a provider simulator that serves a SOAP gateway, an XML command service, a control listener
 * and a time listener on loopback ports, and checks each of them from the outside. Each fixture
 * test starts a fresh simulator from config() and points the shared ProviderSettings at its
 * endpoints. It then drives the simulator through the messaging clients or through raw httplib and
 * socket calls, and reads balances, the request log and the sent list back through the simulator's
 * accessors. Requests to the control listener must carry the simulator's token header. The
 * ProviderSimProgram tests run the built program as a child process and check its stdout, files,
 * permissions and exit codes.
 */
#include "messaging/Api.h"
#include "messaging/LinkWS.h"
#include "messaging/provider_settings.h"
#include "messaging/qlbkeyserver.h"
#include "tests/support/hang_guard.h"
#include "tools/provider-sim/provider_simulator.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using providersim::ProviderSimulator;

// Seeds one gateway account with balance 100, one API login with 5 SMS and 20 voice units, one
// recharge card and an upload limit of 51200 bytes. The codes and balances the tests expect are
// counted from these numbers, so changing any of them shifts the expectations below.
QJsonObject config()
{
    return QJsonDocument::fromJson(R"({
        "accounts": {"v100": {"pwd": "gatewaysecret", "balance": 100, "signature": "店"}},
        "apiLogins": {"api": {"password": "apisecret", "sms": 5, "voice": 20}},
        "cards": {"C1": {"pwd": "cardsecret", "value": 10}},
        "uploadLimit": 51200
    })")
        .object();
}

// Builds a command-service request as XML lines joined by CRLF. The SignedData and RequestData
// block is added only when requestData is non-empty, so a ShowAccount request carries just
// Function, LoginName and Password. Passing a password other than the default one exercises the
// 1001 refusal.
QString command(const QString &function, const QStringList &requestData = {},
                const QString &password = QStringLiteral("apisecret"))
{
    QStringList lines = {QStringLiteral("<Root>"),
                         QStringLiteral("<Function>%1</Function>").arg(function),
                         QStringLiteral("<LoginName>api</LoginName>"),
                         QStringLiteral("<Password>%1</Password>").arg(password)};
    if (!requestData.isEmpty()) {
        lines << QStringLiteral("<SignedData></SignedData>") << QStringLiteral("<RequestData>")
              << requestData << QStringLiteral("</RequestData>");
    }
    lines << QStringLiteral("</Root>");
    return lines.join(QStringLiteral("\r\n"));
}

// Returns the eleven RequestData elements of a SendVoice2 request in a fixed order. The empty
// defaults leave ByteContent, FileType and FixSendTime as empty elements, which the first case
// below shows are accepted for send type 0.
QStringList voiceData(const QString &numbers, const QString &sendType, const QString &text,
                      const QString &base64 = {}, const QString &fileType = {},
                      const QString &sendTime = {})
{
    return {QStringLiteral("<ReceiveNum>%1</ReceiveNum>").arg(numbers),
            QStringLiteral("<EndAction>1</EndAction>"),
            QStringLiteral("<TurnPersonPhone></TurnPersonPhone>"),
            QStringLiteral("<IsRecord></IsRecord>"),
            QStringLiteral("<FixSendTime>%1</FixSendTime>").arg(sendTime),
            QStringLiteral("<CallShowNum></CallShowNum>"),
            QStringLiteral("<SendType>%1</SendType>").arg(sendType),
            QStringLiteral("<TextContent>%1</TextContent>").arg(text),
            QStringLiteral("<FileID></FileID>"),
            QStringLiteral("<ByteContent>%1</ByteContent>").arg(base64),
            QStringLiteral("<FileType>%1</FileType>").arg(fileType)};
}

// Produces count distinct mobile numbers joined by commas, each being 139 followed by the index
// zero-padded to eight digits, so numbers(2) gives 13900000000,13900000001.
QString numbers(int count)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list.append(QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0')));
    return list.join(u',');
}

QString codeOf(const QString &reply)
{
    const int start = reply.indexOf(QStringLiteral("<Code>"));
    const int end = reply.indexOf(QStringLiteral("</Code>"));
    // Skips the six characters of the opening tag. If either tag is missing the result is an empty
    // string, which never matches an expected code.
    return start < 0 || end < 0 ? QString() : reply.mid(start + 6, end - start - 6);
}

// Fixture that gives each test its own started simulator and wires the global provider settings to
// it for the test's duration.
class ProviderSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_simulator = std::make_unique<ProviderSimulator>(config());
        // A failed start aborts SetUp, so the test body never runs against unbound ports.
        ASSERT_TRUE(m_simulator->start());
        // ProviderSettings is a shared global, so it is cleared before the three endpoints are
        // filled in, which leaves no value from an earlier test behind.
        ProviderSettings = SmsProviderSettings{};
        ProviderSettings.HostEndpoint = m_simulator->gatewayHostEndpoint();
        ProviderSettings.AddressEndpoint = m_simulator->gatewayAddressEndpoint();
        ProviderSettings.CommandEndpoint = m_simulator->commandEndpoint();
    }
    // Clears the global settings so no later test reaches this fixture's simulator after it has
    // been destroyed.
    void TearDown() override { ProviderSettings = SmsProviderSettings{}; }

    // Sends raw request text through the command client and returns the reply text unparsed, so
    // malformed requests can be sent too.
    QString execute(const QString &text) { return GetApiSoap()->Execute(text); }
    // Reads the remaining voice units of the API login from the simulator's state JSON, under
    // apiLogins, then api, then voice. A missing key reads as 0.
    qint64 voice() const
    {
        return m_simulator->state()
            .value(u"apiLogins")
            .toObject()
            .value(u"api")
            .toObject()
            .value(u"voice")
            .toInteger();
    }
    httplib::Client client(int port) const
    {
        httplib::Client http("127.0.0.1", port);
        // A five-second read timeout makes a stalled listener fail the request instead of hanging
        // the test.
        http.set_read_timeout(5, 0);
        return http;
    }
    // The control listener, with the simulator's token.
    httplib::Client control() const
    {
        // Sends the token as a default header, so every request made with this client is
        // authorised.
        httplib::Client http = client(m_simulator->ports().control);
        http.set_default_headers(
            {{providersim::ControlTokenHeader, m_simulator->controlToken().toStdString()}});
        return http;
    }

    // Owned by the fixture and destroyed after TearDown, which stops its listeners.
    std::unique_ptr<ProviderSimulator> m_simulator;
};

TEST_F(ProviderSimTest, ShowAccountNeedsTheLogin)
{
    // A correct login gets the exact reply with both balances taken from config().
    EXPECT_EQ(execute(command(QStringLiteral("ShowAccount"))),
              QStringLiteral("<Root><Code>0000</Code><Message>操作成功</Message><SMS>5</SMS>"
                             "<Voice>20</Voice></Root>"));
    const QString refused =
        execute(command(QStringLiteral("ShowAccount"), {}, QStringLiteral("wrong")));
    // A wrong password gets 1001, and the check below confirms that the refusal does not reveal
    // the balance.
    EXPECT_EQ(codeOf(refused), QStringLiteral("1001"));
    EXPECT_FALSE(refused.contains(QStringLiteral("<SMS>")));
    // An unknown function name and text that is not XML at all both get 9999.
    EXPECT_EQ(codeOf(execute(command(QStringLiteral("Dance")))), QStringLiteral("9999"));
    EXPECT_EQ(codeOf(execute(QStringLiteral("no xml at all"))), QStringLiteral("9999"));
}

TEST_F(ProviderSimTest, VoiceSmsChecksEveryElement)
{
    // A 16-byte header beginning RIFF and WAVE, padded with 28 zero bytes and encoded as base64.
    // The explicit length keeps the embedded zero bytes, where a plain C string would stop at the
    // first one.
    const QString wav = QString::fromLatin1(
        QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16).append(QByteArray(28, '\0')).toBase64());
    // Ten bytes beginning ID3, with the length given so the zero bytes are kept, then encoded as
    // base64.
    const QString mp3 = QString::fromLatin1(QByteArray("ID3\x03\0\0\0\0\0\0", 10).toBase64());
    struct Case {
        QStringList data;
        QString code;
    };
    // The cases run in order against a single balance of 20 voice units. The three accepted ones
    // cost one unit each and leave 17. The failures charge nothing, so the last case, with 18
    // numbers, gets 1002 because 18 exceeds 17.
    const QList<Case> cases = {
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("0"), QStringLiteral("您好")),
         QStringLiteral("0000")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("2"), {}, wav,
                   QStringLiteral("WAV"), QStringLiteral("2026-12-24")),
         QStringLiteral("0000")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("2"), {}, mp3,
                   QStringLiteral("mp3"), QStringLiteral("2026-12-24 08:30:00")),
         QStringLiteral("0000")},
        {voiceData(numbers(601), QStringLiteral("0"), QStringLiteral("您好")),
         QStringLiteral("1004")},
        {voiceData(QString(), QStringLiteral("0"), QStringLiteral("您好")), QStringLiteral("1003")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("0"), QString(201, u'字')),
         QStringLiteral("1003")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("0"), QStringLiteral("您好"), {},
                   {}, QStringLiteral("2026-12-24 25:00:00")),
         QStringLiteral("1003")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("2"), {}, QStringLiteral("@@@@"),
                   QStringLiteral("wav")),
         QStringLiteral("1003")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("2"), {}, mp3,
                   QStringLiteral("wav")),
         QStringLiteral("1003")},
        {voiceData(QStringLiteral("13900000001"), QStringLiteral("1"), QStringLiteral("您好")),
         QStringLiteral("1003")},
        {voiceData(numbers(18), QStringLiteral("0"), QStringLiteral("您好")),
         QStringLiteral("1002")},
    };
    for (const Case &testCase : cases) {
        const QString reply = execute(command(QStringLiteral("SendVoice2"), testCase.data));
        // On failure, prints the first 200 characters of the request elements so the failing case
        // can be identified.
        EXPECT_EQ(codeOf(reply), testCase.code) << testCase.data.join(u' ').left(200).toStdString();
    }
    // 20 minus the three single-number successes gives 17, which shows that refused requests did
    // not touch the balance.
    EXPECT_EQ(voice(), 17);
    const QString ok = execute(command(QStringLiteral("SendVoice2"),
                                       voiceData(QStringLiteral("13900000001,13900000002"),
                                                 QStringLiteral("0"), QStringLiteral("好"))));
    // The fourth accepted voice submission gets search ID V4. Two receivers cost two units, so 17
    // drops to 15.
    EXPECT_EQ(ok, QStringLiteral("<Root><Code>0000</Code><Message>提交成功</Message>"
                                 "<SearchID>V4</SearchID></Root>"));
    EXPECT_EQ(voice(), 15);
}

TEST_F(ProviderSimTest, UnescapedTextIsReadTheCarelessWayAndLogged)
{
    const QString escaped = command(QStringLiteral("SendVoice2"),
                                    voiceData(QStringLiteral("13900000001"), QStringLiteral("0"),
                                              QStringLiteral("a &lt; b &amp; c")));
    // Text with escaped entities is accepted.
    EXPECT_EQ(codeOf(execute(escaped)), QStringLiteral("0000"));
    const QString raw = command(
        QStringLiteral("SendVoice2"),
        voiceData(QStringLiteral("13900000001"), QStringLiteral("0"), QStringLiteral("a < b & c")));
    // Raw < and & in the element text are also accepted rather than refused as broken XML.
    EXPECT_EQ(codeOf(execute(raw)), QStringLiteral("0000"));
    const QJsonArray log = m_simulator->log();
    // The log marks the first request as well-formed and the raw one as not, which is the only
    // trace of the difference.
    EXPECT_TRUE(log[0].toObject().value(u"wellFormed").toBool());
    EXPECT_FALSE(log[1].toObject().value(u"wellFormed").toBool());
    const QJsonArray sent = m_simulator->sent();
    // The escaped request's content is stored decoded, so both forms produce the same recorded
    // text.
    EXPECT_EQ(sent[0].toObject().value(u"content").toString(), QStringLiteral("a < b & c"));
}

TEST_F(ProviderSimTest, ConferenceLimitsAndBalance)
{
    // Sends a SendConfer request with the given participants, listeners and tip text, and returns
    // only its code.
    const auto conference = [this](const QString &participants, const QString &listeners,
                                   const QString &tip) {
        return codeOf(
            execute(command(QStringLiteral("SendConfer"),
                            {QStringLiteral("<Title>标题</Title>"),
                             QStringLiteral("<ReceiveNum>%1</ReceiveNum>").arg(participants),
                             QStringLiteral("<AuditorNum>%1</AuditorNum>").arg(listeners),
                             QStringLiteral("<TipVoice>%1</TipVoice>").arg(tip)})));
    };
    // Line breaks and commas with no digits leave no participant, so the request is refused with
    // 1003.
    EXPECT_EQ(conference(QStringLiteral("\r\n,,"), {}, {}), QStringLiteral("1003"));
    // 16 participants exceed the participant limit, which the 15-participant case below stays
    // within.
    EXPECT_EQ(conference(numbers(16), {}, {}), QStringLiteral("1003"));
    // 51 listeners, and on the next line a 31-character tip, each break a limit that the
    // successful call below meets exactly with 30 characters.
    EXPECT_EQ(conference(numbers(1), numbers(51), {}), QStringLiteral("1003"));
    EXPECT_EQ(conference(numbers(1), {}, QString(31, u'字')), QStringLiteral("1003"));
    // 15 plus 6 makes 21 seats, one more than the 20 voice units, so this is a balance refusal
    // (1002) rather than a limit refusal.
    EXPECT_EQ(conference(numbers(15), numbers(6), {}), QStringLiteral("1002"));
    // Line breaks of the cleaned memo are dropped; a balance equal to the seats is enough.
    EXPECT_EQ(
        conference(QStringLiteral("13900000001\r\n,13900000002"), numbers(18), QString(30, u'字')),
        QStringLiteral("0000"));
    // 2 participants plus 18 listeners cost all 20 units.
    EXPECT_EQ(voice(), 0);
    // Each seat is recorded with its role.
    const QJsonArray sent = m_simulator->sent();
    // One record per seat: the two participants come first, then the 18 listeners at indices 2 to
    // 19.
    ASSERT_EQ(sent.size(), 20);
    EXPECT_EQ(sent[1].toObject().value(u"mobile").toString(), QStringLiteral("13900000002"));
    EXPECT_EQ(sent[1].toObject().value(u"role").toString(), QStringLiteral("participant"));
    EXPECT_EQ(sent[2].toObject().value(u"role").toString(), QStringLiteral("listener"));
    EXPECT_EQ(sent[19].toObject().value(u"role").toString(), QStringLiteral("listener"));
}

TEST_F(ProviderSimTest, WebMessageIsHostedUnderItsSearchId)
{
    // Sends a SendMessage request. The content is wrapped in CDATA so the HTML tags and the &
    // reach the simulator unescaped.
    const auto webMessage = [this](const QString &title, const QString &receivers) {
        return execute(
            command(QStringLiteral("SendMessage"),
                    {QStringLiteral("<Title>%1</Title>").arg(title),
                     QStringLiteral("<FixSendTime></FixSendTime>"),
                     QStringLiteral("<MessageType>0</MessageType>"),
                     QStringLiteral("<ReceiveNum>%1</ReceiveNum>").arg(receivers),
                     QStringLiteral("<Content><![CDATA[<p>新品 & 优惠</p>]]></Content>")}));
    };
    // A title without the bracketed prefix is refused with 1003, even with a single receiver.
    EXPECT_EQ(codeOf(webMessage(QStringLiteral("新品上市"), numbers(1))), QStringLiteral("1003"));
    // Six receivers against 5 SMS units give 1002.
    EXPECT_EQ(codeOf(webMessage(QStringLiteral("【店】尊敬的客户，新品上市"), numbers(6))),
              QStringLiteral("1002"));
    // 601 receivers give 1004 rather than 1002, so the receiver count is judged before the
    // balance.
    EXPECT_EQ(codeOf(webMessage(QStringLiteral("【店】尊敬的客户，新品上市"), numbers(601))),
              QStringLiteral("1004"));
    const QString ok = webMessage(QStringLiteral("【店】尊敬的客户，新品上市"), numbers(5));
    // The first accepted web message gets search ID W1.
    EXPECT_TRUE(ok.contains(QStringLiteral("<SearchID>W1</SearchID>")));
    auto http = client(m_simulator->ports().command);
    // The hosted page is served by the command listener under /m/ and the search ID, and its body
    // is the CDATA content exactly as sent.
    const auto page = http.Get("/m/W1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(QString::fromStdString(page->body), QStringLiteral("<p>新品 & 优惠</p>"));
}

TEST_F(ProviderSimTest, PictureUploadChecksLoginSizeAndKind)
{
    // A four-byte image header followed by 1000 filler bytes, well under the 51200-byte upload
    // limit.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(1000, 'x');
    // Posts the multipart upload form. A null file leaves out the Myfile part. A failed connection
    // returns an empty string, whose code is empty.
    const auto upload = [this](const std::string &password, const std::string *file) {
        httplib::MultipartFormDataItems items = {{"LoginName", "api", "", ""},
                                                 {"Password", password, "", ""}};
        if (file != nullptr)
            items.push_back({"Myfile", *file, "photo.jpg", "text/plain"});
        auto http = client(m_simulator->ports().command);
        const auto result = http.Post("/Partner/FileUpload", items);
        return result ? QString::fromStdString(result->body) : QString();
    };
    const QString ok = upload("apisecret", &jpeg);
    EXPECT_EQ(codeOf(ok), QStringLiteral("0000"));
    EXPECT_TRUE(ok.contains(QStringLiteral("<Message>上传成功</Message>")));
    // Adds five to skip the characters of the opening Url tag.
    const int start = ok.indexOf(QStringLiteral("<Url>")) + 5;
    const QString url = ok.mid(start, ok.indexOf(QStringLiteral("</Url>")) - start);
    EXPECT_EQ(url, url.toLower());
    EXPECT_FALSE(url.contains(u' '));
    auto http = client(m_simulator->ports().command);
    // Only the path of the returned URL is used, so the picture is fetched from the command port
    // whatever host the URL names.
    const auto picture = http.Get(QUrl(url).path().toStdString());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->body, jpeg);

    // 3 header bytes plus 55000 filler bytes make 55003 bytes, above the 51200-byte limit.
    const std::string large = std::string("\xFF\xD8\xFF", 3) + std::string(55000, 'x');
    const std::string text = "plain text";
    EXPECT_EQ(codeOf(upload("wrong", &jpeg)), QStringLiteral("1001"));
    EXPECT_EQ(codeOf(upload("apisecret", nullptr)), QStringLiteral("1003"));
    EXPECT_EQ(codeOf(upload("apisecret", &large)), QStringLiteral("1003"));
    // Bytes without an image header are refused even though the name and type are the same as in
    // the accepted upload.
    EXPECT_EQ(codeOf(upload("apisecret", &text)), QStringLiteral("1003"));
}

TEST_F(ProviderSimTest, FirstUploadCanBeRedirectedWithACookie)
{
    QJsonObject redirecting = config();
    // With uploadRedirect set, the first upload is answered with a redirect and a session cookie
    // instead of being stored.
    redirecting.insert(QStringLiteral("uploadRedirect"), true);
    ProviderSimulator simulator(redirecting);
    ASSERT_TRUE(simulator.start());
    const httplib::MultipartFormDataItems items = {
        {"LoginName", "api", "", ""},
        {"Password", "apisecret", "", ""},
        {"Myfile", std::string("\xFF\xD8\xFF\xE0", 4), "a.jpg", "text/plain"}};
    httplib::Client http("127.0.0.1", simulator.ports().command);
    // The 302 response is checked as received, together with its cookie.
    const auto first = http.Post("/Partner/FileUpload", items);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 302);
    EXPECT_EQ(first->get_header_value("Set-Cookie"), "PartnerSession=1; Path=/");
    // Repeating the same form with the cookie is accepted.
    const auto second = http.Post("/Partner/FileUpload", {{"Cookie", "PartnerSession=1"}}, items);
    ASSERT_TRUE(second);
    EXPECT_EQ(codeOf(QString::fromStdString(second->body)), QStringLiteral("0000"));
}

TEST_F(ProviderSimTest, LogMasksEveryPassword)
{
    // Each of these calls carries a password. Every one of them must be logged, and none of the
    // passwords may appear in the log text.
    GetLinkWSSoap()->BatchSend(QStringLiteral("v100"), QStringLiteral("gatewaysecret"),
                               QStringLiteral("13900000001"), QStringLiteral("测试内容"), {}, {});
    GetLinkWSSoap()->ChargeUp(QStringLiteral("v100"), QStringLiteral("gatewaysecret"),
                              QStringLiteral("C1"), QStringLiteral("cardsecret"));
    // After the password change, getuserinfo below has to log in with the new password.
    GetLinkWSSoap()->UpdPwd(QStringLiteral("v100"), QStringLiteral("gatewaysecret"),
                            QStringLiteral("newsecret"));
    GetService1Soap()->getuserinfo(QStringLiteral("v100"), QStringLiteral("newsecret"));
    execute(command(QStringLiteral("ShowAccount")));
    // A truncated request with an unclosed Password element. The masking still has to hide the
    // value that follows the tag.
    execute(QStringLiteral("<Root><Function>ShowAccount</Function><Password>apisecret"));
    auto http = client(m_simulator->ports().command);
    // An upload form with no file still carries the API password in its fields.
    http.Post("/Partner/FileUpload",
              httplib::MultipartFormDataItems{{"LoginName", "api", "", ""},
                                              {"Password", "apisecret", "", ""}});
    // Seven requests give seven entries, which shows that refused and malformed requests are
    // logged too.
    EXPECT_EQ(m_simulator->log().size(), 7);

    // The log is fetched as raw text through the control listener, so the masking is checked on
    // what actually leaves the simulator.
    const auto log = control().Get("/ctl/log");
    ASSERT_TRUE(log);
    for (const char *secret : {"gatewaysecret", "cardsecret", "newsecret", "apisecret"})
        EXPECT_EQ(log->body.find(secret), std::string::npos) << secret;
    EXPECT_NE(log->body.find("***"), std::string::npos);
}

TEST_F(ProviderSimTest, WrongActionsPathsAndMethodsAreRefused)
{
    // A SelSum envelope that carries only CorpID.
    const std::string envelope =
        BuildSoapRequest(QStringLiteral("SelSum"),
                         {{QStringLiteral("CorpID"), QStringLiteral("v100")}})
            .toStdString();
    auto http = client(m_simulator->ports().gatewayHost);
    // The SOAPAction header names a different operation from the body, which gets a 500 response
    // with a SOAP fault. The oddly cased path is the same one that succeeds below in a different
    // case.
    const auto mismatch =
        http.Post("/sdk/linkws.ASMX", {{"SOAPAction", "\"http://tempuri.org/BatchSend\""}},
                  envelope, "text/xml; charset=utf-8");
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->status, 500);
    EXPECT_NE(mismatch->body.find("faultstring"), std::string::npos);
    // With a matching action, and the path in yet another case, the request is answered with 200.
    // The envelope carries only CorpID, and the result is -3.
    const auto matching =
        http.Post("/SDK/LINKWS.asmx", {{"SOAPAction", "\"http://tempuri.org/SelSum\""}}, envelope,
                  "text/xml; charset=utf-8");
    ASSERT_TRUE(matching);
    EXPECT_EQ(matching->status, 200);
    EXPECT_NE(matching->body.find("<SelSumResult>-3</SelSumResult>"), std::string::npos);
    // The command service is not on the first host, and the gateway not on the second.
    const auto elsewhere = http.Post("/API.asmx", envelope, "text/xml; charset=utf-8");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    auto second = client(m_simulator->ports().command);
    // The gateway path sent to the command port gets 404.
    const auto gateway = second.Post("/sdk/LinkWS.asmx", envelope, "text/xml; charset=utf-8");
    ASSERT_TRUE(gateway);
    EXPECT_EQ(gateway->status, 404);
}

TEST_F(ProviderSimTest, ControlListenerDrivesFaultsInboxAndReset)
{
    auto control = this->control();
    // The fault replaces the next two SelSum results on the gateway with -2. A count of 2 means
    // the third call gets the real balance of 100.
    ASSERT_TRUE(control.Post("/ctl/fault",
                             R"({"service":"gateway","op":"SelSum","mode":"code:-2","count":2})",
                             "application/json"));
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")), -2);
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")), -2);
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")),
              100);

    // Adds one received message for the account through the control listener.
    ASSERT_TRUE(control.Post(
        "/ctl/inbox",
        R"({"account":"v100","records":[{"mobile":"13900000001","text":"好","time":"2026-12-12 10:00:00"}]})",
        "application/json"));
    // Get returns the record as mobile, text and time joined by #.
    EXPECT_EQ(GetLinkWSSoap()->Get(QStringLiteral("v100"), QStringLiteral("gatewaysecret")),
              QStringLiteral("13900000001#好#2026-12-12 10:00:00"));
    // A wrong password gets an empty string rather than the inbox.
    EXPECT_EQ(GetLinkWSSoap()->Get(QStringLiteral("v100"), QStringLiteral("wrong")), QString());

    ASSERT_TRUE(control.Post("/ctl/phrases", R"(["赌博","发票"])", "application/json"));
    // Both phrases are found and listed in the order they were set, not the order in which they
    // appear in the text.
    EXPECT_EQ(GetService1Soap()->CheckBkey(QStringLiteral("代开发票，赌博")),
              QStringLiteral("赌博,发票"));
    // Patches only the balance of the account, which SelSum reports at once.
    ASSERT_TRUE(control.Post("/ctl/accounts", R"({"v100":{"balance":7}})", "application/json"));
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")), 7);

    // Reset brings back the balance of 100 from config() and clears the phrases, so CheckBkey
    // answers ok again.
    ASSERT_TRUE(control.Post("/ctl/reset", "", "application/json"));
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")),
              100);
    EXPECT_EQ(GetService1Soap()->CheckBkey(QStringLiteral("代开发票")), QStringLiteral("ok"));
    const auto state = control.Get("/ctl/state");
    ASSERT_TRUE(state);
    // The state dump includes the configured account.
    EXPECT_NE(state->body.find("\"v100\""), std::string::npos);
}

TEST_F(ProviderSimTest, ControlListenerAnswersOnlyItsToken)
{
    auto http = client(m_simulator->ports().control);
    // No header, a wrong token, and the right token with one extra character: all must fail, so
    // matching only a prefix of the token is not enough.
    for (const std::string &token : {std::string(), std::string("wrong"),
                                     m_simulator->controlToken().toStdString() + "x"}) {
        httplib::Headers headers;
        if (!token.empty())
            headers.insert({providersim::ControlTokenHeader, token});
        const auto state = http.Get("/ctl/state", headers);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->status, 403) << token;
        // The refusal body must not reveal any account data.
        EXPECT_EQ(state->body.find("v100"), std::string::npos);
        // A write is refused in the same way. The balance check after the loop confirms that none
        // of the three writes took effect.
        const auto reset = http.Post("/ctl/accounts", headers, R"({"v100":{"balance":1}})",
                                     "application/json");
        ASSERT_TRUE(reset);
        EXPECT_EQ(reset->status, 403);
    }
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")),
              100);
    const auto state = control().Get("/ctl/state");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);
}

TEST_F(ProviderSimTest, RequestNestedDeepIsAnswered)
{
    // 100000 nested elements inside CorpID.
    std::string nested;
    for (int level = 0; level < 100000; ++level)
        nested += "<a>";
    for (int level = 0; level < 100000; ++level)
        nested += "</a>";
    const std::string deep = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://"
                             "schemas.xmlsoap.org/soap/envelope/\"><soap:Body><SelSum xmlns=\""
                             "http://tempuri.org/\"><CorpID>"
        + nested + "</CorpID></SelSum></soap:Body></soap:Envelope>";
    auto http = client(m_simulator->ports().gatewayHost);
    // Reading 100,000 levels takes the simulator a while on a busy machine: the bound only
    // guards against a hang.
    http.set_read_timeout(60, 0);
    const auto reply =
        http.Post("/sdk/LinkWS.asmx", {{"SOAPAction", "\"http://tempuri.org/SelSum\""}}, deep,
                  "text/xml; charset=utf-8");
    ASSERT_TRUE(reply);
    // The gateway still answers with a SelSum result instead of dropping the connection.
    EXPECT_NE(reply->body.find("<SelSumResult>"), std::string::npos);
    // A normal request afterwards still works, which shows the deep request left the listener
    // serving.
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")),
              100);
}

TEST(ProviderSimLog, KeepsTheNewestRequestsWithLongTextsCut)
{
    QJsonObject limited = config();
    // Keeps at most three log entries.
    limited.insert(QStringLiteral("logLimit"), 3);
    ProviderSimulator simulator(limited);
    ASSERT_TRUE(simulator.start());
    // No fixture runs here, so the global settings are set by hand. CheckBkey needs only the host
    // endpoint.
    ProviderSettings = SmsProviderSettings{};
    ProviderSettings.HostEndpoint = simulator.gatewayHostEndpoint();
    for (int index = 0; index < 5; ++index)
        GetService1Soap()->CheckBkey(QString::number(index) + QString(100000, u'字'));
    const QJsonArray log = simulator.log();
    ASSERT_EQ(log.size(), 3);
    for (int index = 0; index < 3; ++index) {
        const QString text =
            log[index].toObject().value(u"params").toObject().value(u"sendtxt").toString();
        // Entries 0 to 2 carry prefixes 2 to 4: the newest three requests, oldest first.
        EXPECT_TRUE(text.startsWith(QString::number(index + 2))) << index;
        // Each stored text of 100001 characters is cut below 17000.
        EXPECT_LT(text.size(), 17000);
    }
    // Clears the global settings so no later test points at this stack-owned simulator after it is
    // gone.
    ProviderSettings = SmsProviderSettings{};
}

TEST_F(ProviderSimTest, SlowClientsBlockNobodyAndAreCut)
{
    // Ten clients that start a request and then say nothing more.
    std::vector<int> slow;
    for (int index = 0; index < 10; ++index) {
        // CLOEXEC keeps these sockets from leaking into child processes that other tests start.
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(socket, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_simulator->ports().gatewayHost));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        // A request line and one header with no blank line after them, so the request never
        // finishes.
        const char start[] = "POST /sdk/LinkWS.asmx HTTP/1.1\r\nHost: x\r\n";
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        ASSERT_EQ(::send(socket, start, sizeof(start) - 1, MSG_NOSIGNAL),
                  static_cast<ssize_t>(sizeof(start) - 1));
        slow.push_back(socket);
    }
    // Under the 20 s that ten slow clients would cost a server that waits on them, and far
    // above the moment an answer takes on a loaded machine.
    ProviderSettings.ConnectTimeoutMilliseconds = 15000;
    ProviderSettings.SendTimeoutMilliseconds = 15000;
    ProviderSettings.ReceiveTimeoutMilliseconds = 15000;
    // A real request is answered while all ten stalled connections stay open.
    EXPECT_EQ(GetLinkWSSoap()->SelSum(QStringLiteral("v100"), QStringLiteral("gatewaysecret")),
              100);
    // Each slow one is cut off after the client time-out (two seconds without a byte).
    for (const int socket : slow) {
        // Bounds each read by the hang guard, so a connection the server never closes fails the
        // check instead of hanging the test.
        const timeval wait{HangGuardMilliseconds / 1000, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char buffer[256];
        ssize_t got = 0;
        // Reads until recv returns 0 (the server closed the connection) or -1 (the wait ran out).
        while ((got = ::recv(socket, buffer, sizeof(buffer), 0)) > 0) {
        }
        // Only 0 shows that the server cut the client off. A timeout leaves -1.
        EXPECT_EQ(got, 0) << "still open";
        ::close(socket);
    }
}

TEST(ProviderSimProgram, PrintsItsPortsAndEndsOnSigterm)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString portsFile = folder.filePath(QStringLiteral("ports.json"));
    const QString tokenFile = folder.filePath(QStringLiteral("control.token"));
    QProcess program;
    // PROVIDER_SIM_PROGRAM is a build-provided macro holding the program path.
    program.start(QStringLiteral(PROVIDER_SIM_PROGRAM),
                  {QStringLiteral("--ports-file"), portsFile, QStringLiteral("--control-token-file"),
                   tokenFile});
    ASSERT_TRUE(program.waitForStarted(HangGuardMilliseconds));
    // The first line the program writes is a JSON object of its ports, and the ports file must
    // hold the same object.
    ASSERT_TRUE(program.waitForReadyRead(HangGuardMilliseconds));
    const QJsonObject ports = QJsonDocument::fromJson(program.readLine()).object();
    ASSERT_GT(ports.value(u"gw-host").toInt(), 0);
    QFile file(portsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object(), ports);

    // The token file is made owner-only; the control listener wants its token.
    QFile token(tokenFile);
    ASSERT_TRUE(token.open(QIODevice::ReadOnly));
    // Masks out the owner and user read and write bits. Any bit left over, such as a group or
    // other permission, fails the test.
    EXPECT_EQ(token.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    httplib::Client http("127.0.0.1", ports.value(u"ctl").toInt());
    // Without the token header the control listener refuses with 403.
    const auto refused = http.Get("/ctl/state");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    const auto state = http.Get(
        "/ctl/state", {{providersim::ControlTokenHeader, token.readAll().trimmed().toStdString()}});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);

    // Sends the terminate request, and the program is expected to end normally with exit code 0.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ProviderSimProgram, ControlTokenFileMustBeOwnerOnly)
{
    QTemporaryDir folder;
    const QString tokenFile = folder.filePath(QStringLiteral("control.token"));
    QFile file(tokenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Twenty characters followed by a line break. The started case below sends them without the
    // break, so the program must trim it.
    file.write("0123456789abcdef0123\n");
    file.close();
    struct Case {
        QFileDevice::Permissions permissions;
        bool starts;
    };
    // Readable by others, readable by the group, and owner-only. Only the last one may start.
    const Case cases[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther, false},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, false},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, true},
    };
    for (const Case &testCase : cases) {
        ASSERT_TRUE(file.setPermissions(testCase.permissions));
        QProcess program;
        program.start(QStringLiteral(PROVIDER_SIM_PROGRAM),
                      {QStringLiteral("--control-token-file"), tokenFile});
        ASSERT_TRUE(program.waitForStarted(HangGuardMilliseconds));
        // A refused start must end with exit code 1 and an error message that names 0600.
        if (!testCase.starts) {
            ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
            EXPECT_EQ(program.exitCode(), 1);
            EXPECT_TRUE(program.readAllStandardError().contains("0600"));
            continue;
        }
        // A started program prints its ports line, then accepts the token from the file.
        ASSERT_TRUE(program.waitForReadyRead(HangGuardMilliseconds));
        const QJsonObject ports = QJsonDocument::fromJson(program.readLine()).object();
        httplib::Client http("127.0.0.1", ports.value(u"ctl").toInt());
        const auto state =
            http.Get("/ctl/state", {{providersim::ControlTokenHeader, "0123456789abcdef0123"}});
        ASSERT_TRUE(state);
        EXPECT_EQ(state->status, 200);
        // Each started program is ended before the next permission case, so only one runs at a
        // time.
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
    }
}

TEST(ProviderSimProgram, RefusesABrokenConfiguration)
{
    QTemporaryDir folder;
    const QString configFile = folder.filePath(QStringLiteral("config.json"));
    QFile file(configFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    QProcess program;
    // A config file that is not a JSON object must make the program exit with code 1 and name the
    // problem on stderr.
    program.start(QStringLiteral(PROVIDER_SIM_PROGRAM), {QStringLiteral("--config"), configFile});
    ASSERT_TRUE(program.waitForFinished(HangGuardMilliseconds));
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no JSON object"));
}

} // namespace

namespace {

// Connects to the time listener and reads until it closes or `seconds` pass without a byte:
// the hang guard's, or a short wait where the listener is to say nothing.
QByteArray readTimeListener(int port, int seconds = HangGuardMilliseconds / 1000)
{
    // Connects to the loopback port. A failed connect is recorded as a test failure but does not
    // stop the read.
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Sets the idle limit that ends the read when the listener stays silent.
    timeval wait{seconds, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    QByteArray bytes;
    char buffer[16];
    // Appends each chunk until the peer closes (0) or the wait runs out (-1), so both a closed and
    // a silent listener return whatever arrived.
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        bytes.append(buffer, got);
    ::close(client);
    return bytes;
}

TEST_F(ProviderSimTest, TimeListenerAnswersItsClockASetValueShortOrNothing)
{
    const int port = m_simulator->ports().time;
    ASSERT_GT(port, 0);
    // Brackets the request with two clock readings so the answer can be checked against the time
    // window.
    const qint64 asked = QDateTime::currentSecsSinceEpoch();
    const QByteArray clock = readTimeListener(port);
    const qint64 answered = QDateTime::currentSecsSinceEpoch();
    // The clock answer is exactly four bytes.
    ASSERT_EQ(clock.size(), 4);
    // Joins the four bytes into a big-endian value. Casting the first byte to qint64 keeps a top
    // byte of 0x80 or more from overflowing int.
    const qint64 seconds = qint64(quint8(clock[0])) << 24 | quint8(clock[1]) << 16
                           | quint8(clock[2]) << 8 | quint8(clock[3]);
    // The clock as it was while the question was open, however long that took.
    EXPECT_GE(seconds - 2208988800LL, asked - 1);
    EXPECT_LE(seconds - 2208988800LL, answered + 1);

    httplib::Client http = control();
    // A set value of 4294967295 is sent back as its four bytes, ffffffff.
    ASSERT_EQ(http.Post("/ctl/time", R"({"seconds": 4294967295})", "application/json")->status,
              200);
    EXPECT_EQ(readTimeListener(port), QByteArray::fromHex("ffffffff"));
    // Short mode sends only the first two big-endian bytes of the value: 0x01020304 gives 0102.
    m_simulator->setTimeAnswer(providersim::TimeAnswer::Short, 0x01020304u);
    EXPECT_EQ(readTimeListener(port), QByteArray::fromHex("0102"));
    ASSERT_EQ(http.Post("/ctl/time", R"({"mode": "silence"})", "application/json")->status, 200);
    // In silence mode nothing arrives, so a one-second wait is used instead of the hang guard.
    EXPECT_TRUE(readTimeListener(port, 1).isEmpty());

    const QJsonArray log = m_simulator->log();
    // Four connections give four entries: the clock, the set value, the short answer and the
    // silence. The reply field shows the value or the mode that was answered.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[1].toObject().value(u"reply").toString(), QStringLiteral("4294967295"));
    EXPECT_EQ(log[3].toObject().value(u"reply").toString(), QStringLiteral("silence"));
    // Reset brings back the normal four-byte clock answer.
    m_simulator->reset();
    EXPECT_EQ(readTimeListener(port).size(), 4);
}

TEST_F(ProviderSimTest, FeedbackPageAnswersSuccessOrTheSetReplyAndLogsTheForm)
{
    httplib::Client http = client(m_simulator->ports().gatewayHost);
    const auto post = [&http] {
        // The form's info field is URL-encoded UTF-8. The trailing ? leaves the query empty.
        return http.Post("/update/html/ly/ly.asp?", "action=1&name=v100&info=%E4%BD%A0%E5%A5%BD",
                         "application/x-www-form-urlencoded");
    };
    auto reply = post();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(QString::fromStdString(reply->body), QStringLiteral("成功"));
    // The newest log entry names the listener and holds the decoded form fields.
    const QJsonObject entry = m_simulator->log().last().toObject();
    EXPECT_EQ(entry.value(u"listener").toString(), QStringLiteral("gw-host"));
    EXPECT_EQ(entry.value(u"params").toObject().value(u"info").toString(), QStringLiteral("你好"));

    // A fault with count 1 replaces exactly one reply. The next post gets the normal success text
    // again.
    m_simulator->addFault({QStringLiteral("feedback"), QStringLiteral("ly"),
                           QStringLiteral("reply:留言失败"), 1});
    reply = post();
    EXPECT_EQ(QString::fromStdString(reply->body), QStringLiteral("留言失败"));
    EXPECT_EQ(QString::fromStdString(post()->body), QStringLiteral("成功"));
    // Only the first host serves the page.
    EXPECT_EQ(client(m_simulator->ports().command).Post("/update/html/ly/ly.asp", "", "text/plain")
                  ->status,
              404);
}

} // namespace
