/*
 * Checks how PrepareHangupSms turns a finished call into a text message. The fixture fills both
 * account templates with every placeholder, and each case sets the incoming and outgoing sending
 * switches. The test then compares the number, the expanded text and the hand-over flag. Program
 * state is reset before and after each case, so templates and switches never carry over from one
 * case to the next.
 */
#include "calls/hangup_sms.h"
#include "core/account_state.h"
#include "core/program_state.h"

#include <gtest/gtest.h>

namespace {

// The placeholders are joined with "|" so that a wrong value in the expected text shows which
// placeholder produced it.
const QString AllPlaceholders = QStringLiteral(
    "<%联系人.系统当前时间%>|<%联系人.手机号码%>|<%联系人.挂机字段%>|<%联系人.挂机字段2%>|"
    "<%联系人.姓名%>|<%联系人.姓%>|<%联系人.名%>");

// One row of the table: the call to prepare, the two account switches in force, and the message
// expected back.
struct HangupCase {
    const char *name;
    HangupCall call;
    bool incomingOn;
    bool outgoingOn;
    HangupSms expected;
};

// Gives gtest a readable label for each parameter in its output.
std::ostream &operator<<(std::ostream &stream, const HangupCase &each)
{
    return stream << each.name;
}

class HangupSmsCases : public ::testing::TestWithParam<HangupCase> {
protected:
    void SetUp() override
    {
        ResetProgramState();
        // The two prefixes show which template was chosen. Cases whose call flag is true expand
        // the first template, and the others expand the second.
        AccountSettings.HangupSmsTemplate = QStringLiteral("来电:") + AllPlaceholders;
        AccountSettings.OutgoingHangupSmsTemplate = QStringLiteral("去电:") + AllPlaceholders;
    }
    void TearDown() override { ResetProgramState(); }
};

TEST_P(HangupSmsCases, ExpandTheCallsTemplate)
{
    const HangupCase &each = GetParam();
    AccountSettings.HangupSmsOn = each.incomingOn;
    AccountSettings.OutgoingHangupSmsOn = each.outgoingOn;
    const HangupSms sms = PrepareHangupSms(each.call);
    EXPECT_EQ(sms.phone, each.expected.phone);
    EXPECT_EQ(sms.text, each.expected.text);
    EXPECT_EQ(sms.handOver, each.expected.handOver);
}

const QDate March5(2026, 3, 5);

// Traced through the cases: spaces around the number, the name and the fields are trimmed. A zero
// before a mobile number is dropped, but the landline keeps its zero. The name splits into its
// first character and the rest, so " 欧阳娜 " gives 欧 and 阳娜, and a first character outside the basic
// plane stays whole. The text is expanded even when nothing is handed over, as with the missed
// call, the landline and an outgoing call with only the incoming switch on. Answered incoming
// calls show the month-day date, while outgoing and missed calls show the full date.
INSTANTIATE_TEST_SUITE_P(
    CallWindow, HangupSmsCases,
    ::testing::Values(
        HangupCase{"IncomingThreeCharacterName",
                   {QStringLiteral(" 13800138000 "), QStringLiteral("来电通话结束"), true,
                    QStringLiteral(" 欧阳娜 "), QStringLiteral(" 8号桌 "), QStringLiteral("晚餐"),
                    March5},
                   true, false,
                   {QStringLiteral("13800138000"),
                    QStringLiteral("来电:3月5日|13800138000|8号桌|晚餐|欧阳娜|欧|阳娜"), true}},
        HangupCase{"LeadingZeroDropped",
                   {QStringLiteral("013800138000"), QStringLiteral("来电"), true,
                    QStringLiteral("张三"), {}, {}, March5},
                   true, false,
                   {QStringLiteral("13800138000"),
                    QStringLiteral("来电:3月5日|13800138000|||张三|张|三"), true}},
        HangupCase{"OutgoingLongDate",
                   {QStringLiteral("13900139000"), QStringLiteral("去电通话结束"), false,
                    QStringLiteral("李四"), {}, {}, March5},
                   false, true,
                   {QStringLiteral("13900139000"),
                    QStringLiteral("去电:2026年03月05日|13900139000|||李四|李|四"), true}},
        HangupCase{"OutgoingUnderIncomingSwitchOnly",
                   {QStringLiteral("13900139000"), QStringLiteral("去电通话结束"), false, {}, {},
                    {}, March5},
                   true, false,
                   {QStringLiteral("13900139000"),
                    QStringLiteral("去电:2026年03月05日|13900139000|||||"), false}},
        HangupCase{"MissedPreparedNotSent",
                   {QStringLiteral("13800138000"), QStringLiteral("未接来电"), true, {}, {}, {},
                    March5},
                   true, true,
                   {QStringLiteral("13800138000"),
                    QStringLiteral("来电:2026年03月05日|13800138000|||||"), false}},
        HangupCase{"LandlineNotSent",
                   {QStringLiteral("02087654321"), QStringLiteral("来电通话结束"), true, {}, {},
                    {}, March5},
                   true, true,
                   {QStringLiteral("02087654321"),
                    QStringLiteral("来电:3月5日|02087654321|||||"), false}},
        HangupCase{"NameOutsideTheBasicPlane",
                   {QStringLiteral("13800138000"), QStringLiteral("来电"), true,
                    QStringLiteral("𠀋一"), {}, {}, QDate(2026, 12, 12)},
                   true, false,
                   {QStringLiteral("13800138000"),
                    QStringLiteral("来电:12月12日|13800138000|||𠀋一|𠀋|一"), true}}));

} // namespace
