/*
 * Tests the SOAP client layer against a simulated provider. It covers the per-call time-outs read
 * from the provider settings, and the parsing of reply envelopes into either a result string or a
 * SoapError whose kind is Fault, BadReply or Timeout. It also checks that splitting a request into
 * head, shared payload and tail gives the same bytes as the one-piece builder. Fixture tests call
 * the three proxy getters against the simulator, read its per-operation call log and add fault
 * rules that delay or replace replies. The account-information tests also check the delimited-text
 * splitter and the item readers that throw or give an empty string on short or non-numeric
 * replies.
 */
#include "messaging/Api.h"
#include "messaging/LinkWS.h"
#include "messaging/qlbkeyserver.h"
#include "messaging/user_info.h"

#include "tests/messaging/simulator_fixture.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace {

using ProxiesTest = SimulatorFixture;

TEST(SoapBeforeExecute, SetsTheProviderTimeouts)
{
    // Resets the global provider settings to a default-constructed value first, so settings left
    // by another test cannot change what SoapBeforeExecute writes into the time-out struct.
    ProviderSettings = SmsProviderSettings{};
    SoapTimeouts timeouts;
    SoapBeforeExecute(timeouts);
    EXPECT_EQ(timeouts.ConnectMilliseconds, 5000);
    EXPECT_EQ(timeouts.SendMilliseconds, 5000);
    EXPECT_EQ(timeouts.ReceiveMilliseconds, 10000);
}

TEST(SoapEnvelope, ReadsResultsFaultsAndRefusesGarbage)
{
    const QByteArray ok = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                          "<soap:Body><SelSumResponse xmlns=\"http://tempuri.org/\">"
                          "<SelSumResult>42</SelSumResult></SelSumResponse></soap:Body>"
                          "</soap:Envelope>";
    EXPECT_EQ(ReadSoapResult(ok), QStringLiteral("42"));
    const QByteArray empty =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><GetResponse xmlns=\"http://tempuri.org/\" />"
        "</soap:Body></soap:Envelope>";
    // A response element with no result child gives a null QString, not an error, so callers must
    // tell an empty answer apart themselves.
    EXPECT_EQ(ReadSoapResult(empty), QString());
    const QByteArray fault =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode>"
        "<faultstring>boom</faultstring></soap:Fault></soap:Body>"
        "</soap:Envelope>";
    // A soap:Fault becomes a SoapError of kind Fault whose message is the faultstring text. FAIL
    // is reached only if the call returned normally.
    try {
        ReadSoapResult(fault);
        FAIL() << "a fault must throw";
    } catch (const SoapError &error) {
        EXPECT_EQ(error.kind(), SoapError::Kind::Fault);
        EXPECT_EQ(error.message(), QStringLiteral("boom"));
    }
    // Non-SOAP markup, an empty reply and an envelope cut off mid-element must all be refused as
    // BadReply rather than read as an empty result.
    for (const QByteArray &bad : {QByteArray("<html>busy</html>"), QByteArray(""),
                                  QByteArray("<soap:Envelope xmlns:soap=\"http://schemas."
                                             "xmlsoap.org/soap/envelope/\"><soap:Body><X><Y>1")}) {
        try {
            ReadSoapResult(bad);
            FAIL() << "unreadable reply accepted: " << bad.toStdString();
        } catch (const SoapError &error) {
            EXPECT_EQ(error.kind(), SoapError::Kind::BadReply);
        }
    }
}

TEST(SoapEnvelope, PayloadPartsJoinToTheWholeParameter)
{
    struct Case {
        QString head;
        QByteArray payload;
        QString tail;
    };
    // The cases cover markup characters and an ampersand that need escaping, CR LF and a lone CR,
    // empty head, payload and tail, and a 70000-byte payload between non-Latin head and tail text.
    const Case cases[] = {
        {QStringLiteral("<Root>\r\n<A>x&y</A>\r\n<B>"), "UklGRg==",
         QStringLiteral("</B>\r\n</Root>")},
        {QString(), "QUJD", QStringLiteral("\r\n")},
        {QStringLiteral("\r"), QByteArray(), QString()},
        {QString(), QByteArray(), QString()},
        {QStringLiteral("号码 <>"), QByteArray(70000, 'A'), QStringLiteral("“尾”")},
    };
    for (const Case &each : cases) {
        const QList<QByteArray> parts = BuildSoapRequestParts(
            QStringLiteral("Execute"),
            SoapPayloadParameter{QStringLiteral("Command"), each.head, each.payload, each.tail});
        ASSERT_EQ(parts.size(), 3);
        // Equal data pointers prove that the middle part is the caller's payload buffer shared,
        // not a copy of it.
        EXPECT_EQ(parts[1].constData(), each.payload.constData()) << "the payload is shared";
        // The payloads are plain ASCII, so reading them as Latin-1 gives the same characters the
        // one-piece builder escapes. The joined parts must equal that single request byte for
        // byte.
        EXPECT_EQ(parts.join(),
                  BuildSoapRequest(QStringLiteral("Execute"),
                                   {{QStringLiteral("Command"),
                                     each.head + QString::fromLatin1(each.payload) + each.tail}}))
            << each.head.toStdString();
    }
}

TEST_F(ProxiesTest, CommandWithAPayloadArrivesWhole)
{
    // The login name travels as the byte payload between head and tail. The reply must be the same
    // one the one-string command gets in the last test of this file, so the split form reaches the
    // service whole.
    const QString reply = GetApiSoap()->Execute(
        QStringLiteral("<Root>\r\n<Function>ShowAccount</Function>\r\n<LoginName>"), "api",
        QStringLiteral("</LoginName>\r\n<Password>apipass</Password>\r\n</Root>"));
    EXPECT_EQ(reply, QStringLiteral("<Root><Code>0000</Code><Message>操作成功</Message>"
                                    "<SMS>10</SMS><Voice>10</Voice></Root>"));
}

TEST_F(ProxiesTest, LineBreaksAndFullWidthTextArriveUnchanged)
{
    const QString text = QStringLiteral("第一行\r\n第二行 <&> 【测试店】");
    EXPECT_EQ(GetService1Soap()->CheckBkey(text), QStringLiteral("ok"));
    // The simulator logs each call's parameters, so the logged sendtxt is the text as the service
    // received it. CR LF, markup characters and full-width brackets must come back unchanged.
    EXPECT_EQ(logOf(QStringLiteral("CheckBkey"))[0]
                  .toObject()
                  .value(u"params")
                  .toObject()
                  .value(u"sendtxt")
                  .toString(),
              text);
}

TEST_F(ProxiesTest, OperationsTheSystemNeverCallsAnswerAFault)
{
    try {
        GetLinkWSSoap()->HelloWorld();
        FAIL() << "HelloWorld must fail";
    } catch (const SoapError &error) {
        EXPECT_EQ(error.kind(), SoapError::Kind::Fault);
        EXPECT_EQ(error.message(), QStringLiteral("not implemented"));
    }
    EXPECT_THROW(GetLinkWSSoap()->AgentChangeAccount({}, {}, {}, 1, 2), SoapError);
    EXPECT_THROW(GetService1Soap()->getnewsinfo(3), SoapError);
    // A call that answers with a fault is still logged, and the integer 1 passed as SmsBalance is
    // sent as the text "1".
    EXPECT_EQ(logOf(QStringLiteral("AgentChangeAccount"))[0]
                  .toObject()
                  .value(u"params")
                  .toObject()
                  .value(u"SmsBalance")
                  .toString(),
              QStringLiteral("1"));
}

TEST_F(ProxiesTest, DelayedReplyFailsAfterTheTimeoutOnEveryProxy)
{
    // Lowers the proxies' time-outs so that the bounds checked below, at least 600 ms and under
    // 8000 ms, can tell them apart from the 10 s default.
    shortenTimeouts();
    // One delay rule with no operation named applies to all three proxies. Its 120000 ms delay is
    // far beyond any time-out, so each call can only end by timing out.
    providersim::FaultRule rule;
    rule.mode = QStringLiteral("delay:120000");
    rule.count = 0;
    m_simulator->addFault(rule);
    const QList<std::function<void()>> calls = {
        [] { GetLinkWSSoap()->SelSum(MainAccount, MainPassword); },
        [] { GetService1Soap()->getuserinfo(MainAccount, MainPassword); },
        [] { GetApiSoap()->Execute(QStringLiteral("<Root></Root>")); },
    };
    for (const auto &call : calls) {
        QElapsedTimer timer;
        timer.start();
        try {
            call();
            FAIL() << "a delayed reply must fail";
        } catch (const SoapError &error) {
            // The failure must be classed as Timeout, not as a bad reply or a fault.
            EXPECT_EQ(error.kind(), SoapError::Kind::Timeout);
        }
        // Ended by the shortened time-outs, never by the defaults (10 s): 8 s is far above the
        // first on a busy machine and short of the second.
        EXPECT_GE(timer.elapsed(), 600);
        EXPECT_LT(timer.elapsed(), 8000);
    }
}

TEST_F(ProxiesTest, IntegerOperationWithAWordForAnAnswerFails)
{
    providersim::FaultRule rule;
    // SelSum is read as an integer. Replacing its reply with a word makes that conversion fail,
    // which must throw SoapError rather than give a number.
    rule.operation = QStringLiteral("SelSum");
    rule.mode = QStringLiteral("reply:balance");
    m_simulator->addFault(rule);
    EXPECT_THROW(GetLinkWSSoap()->SelSum(MainAccount, MainPassword), SoapError);
}

TEST_F(ProxiesTest, AccountInformationReadsBalancePartsAndSignature)
{
    // getuserinfo answers one comma-separated line. The named indexes pick the balance, the normal
    // and long part lengths, the signature flag and the signature text.
    const QStringList items =
        SplitDelimitedText(GetService1Soap()->getuserinfo(MainAccount, MainPassword));
    EXPECT_EQ(UserInfoNumber(items, UserInfoBalance), 100);
    EXPECT_EQ(UserInfoNumber(items, UserInfoPartLength), 70);
    EXPECT_EQ(UserInfoNumber(items, UserInfoLongPartLength), 67);
    EXPECT_EQ(UserInfoItem(items, UserInfoSignatureFlag), QStringLiteral("1"));
    EXPECT_EQ(UserInfoItem(items, UserInfoSignature), QStringLiteral("测试店"));

    // A wrong password gives one item: every later number is a failure of its step.
    const QStringList refused =
        SplitDelimitedText(GetService1Soap()->getuserinfo(MainAccount, QStringLiteral("wrong")));
    EXPECT_EQ(refused, QStringList{QStringLiteral("-3")});
    // Reading a number past the end of the items throws, while reading a text item past the end
    // gives an empty string.
    EXPECT_THROW(UserInfoNumber(refused, UserInfoPartLength), std::runtime_error);
    EXPECT_EQ(UserInfoItem(refused, UserInfoSignature), QString());

    // Changes the simulated account's signature to contain a blank. Unquoted whitespace separates
    // items in the splitter, so only the text before the blank is left as the signature item.
    m_simulator->mergeAccounts(QJsonObject{
        {MainAccount, QJsonObject{{QStringLiteral("signature"), QStringLiteral("测试 小店")}}}});
    const QStringList blank =
        SplitDelimitedText(GetService1Soap()->getuserinfo(MainAccount, MainPassword));
    EXPECT_EQ(UserInfoItem(blank, UserInfoSignature), QStringLiteral("测试"));
}

TEST(UserInfo, SplitsLikeADelimitedListAndChecksNumbers)
{
    struct Case {
        QString text;
        QStringList items;
    };
    const QList<Case> cases = {
        {QStringLiteral("100,70,0,0,0,67,1,店"), {"100", "70", "0", "0", "0", "67", "1", "店"}},
        {QStringLiteral("1,,2"), {"1", "", "2"}},
        {QStringLiteral("1,2,"), {"1", "2", ""}},
        {QStringLiteral("  a b\t,c"), {"a", "b", "c"}},
        {QStringLiteral("1,\"x, \"\"y\"\" z\",2"), {"1", "x, \"y\" z", "2"}},
        {QString(), {}},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(SplitDelimitedText(testCase.text), testCase.items) << testCase.text.toStdString();
    // Only the item asked for is checked. "abc" at the balance index throws and 70 at the
    // part-length index reads. The long part length sits at index 5, as the 67 in the first case
    // shows, which lies past these five items and throws.
    const QStringList items = SplitDelimitedText(QStringLiteral("abc,70,0,0,0"));
    EXPECT_THROW(UserInfoNumber(items, UserInfoBalance), std::runtime_error);
    EXPECT_EQ(UserInfoNumber(items, UserInfoPartLength), 70);
    EXPECT_THROW(UserInfoNumber(items, UserInfoLongPartLength), std::runtime_error);
}

TEST_F(ProxiesTest, CommandServiceAnswersTheAccountOfALogin)
{
    const QString reply = GetApiSoap()->Execute(
        QStringLiteral("<Root>\r\n<Function>ShowAccount</Function>\r\n<LoginName>api</LoginName>"
                       "\r\n<Password>apipass</Password>\r\n</Root>"));
    EXPECT_EQ(reply, QStringLiteral("<Root><Code>0000</Code><Message>操作成功</Message>"
                                    "<SMS>10</SMS><Voice>10</Voice></Root>"));
    // The simulator logs which listener took the call. A command sent as one string must reach the
    // one named api.
    EXPECT_EQ(m_simulator->log()[0].toObject().value(u"listener").toString(),
              QStringLiteral("api"));
}

} // namespace
