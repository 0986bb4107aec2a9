/*
 * Runs the card tool as a child process against the fixture's home folder, then checks what
 * member-card reading and the dialog fixture report after each step. One test follows a reader
 * from plug through insert, another card, remove and unplug. The other feeds values no card can
 * hold and checks each exit code, output prefix and the untouched reader file.
 */
#include "core/ini_file.h"
#include "core/main_window_state.h"
#include "data/member_card_reading.h"
#include "tests/support/hang_guard.h"
#include "tests/support/home_fixture.h"
#include "tests/support/member_cards.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The defaults, an exit code of -1 and empty output, are what a run that does not finish within
// HangGuardMilliseconds returns.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// The card tool on the test's home folder.
class CardToolTest : public HomeFixture {
protected:
    // Puts --home and the fixture's AppPath before the given arguments. All standard output comes
    // first, then all standard error, so their interleaving is lost. A program that fails to start
    // also ends in the default ToolRun.
    static ToolRun cardtool(const QStringList &arguments)
    {
        QProcess program;
        program.start(QStringLiteral(CARDTOOL_PROGRAM),
                      QStringList{QStringLiteral("--home"), Session.AppPath} + arguments);
        if (!program.waitForFinished(HangGuardMilliseconds))
            return {};
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()
                                                      + program.readAllStandardError())};
    }
    // Reads the card anew on each call, so each check sees the reader's current state.
    static std::optional<QString> read() { return ReadMemberCard(MemberWrongCardText); }
};

TEST_F(CardToolTest, ItsCardsReadBackWithTheHomesKey)
{
    // Sets the home's card key before the reader exists, so every card the tool writes after this
    // uses it.
    IniFile(Session.AppPath + QStringLiteral("system.ini"))
        .writeString(QStringLiteral("system"), QStringLiteral("IcCardKey"),
                     QStringLiteral("11223344"));
    EXPECT_EQ(cardtool({QStringLiteral("plug"), QStringLiteral("0")}).exitCode, 0);
    // The reader file must grant no permission to its group or to others.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(CardReaderFile(0)).permissions() & others, QFile::Permissions());
    // Right after plugging, the reader holds no card, and the dialog shows the same text as after
    // remove below.
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("当前读卡器里面无IC卡。"));

    // One number mixes non-ASCII text with a quote; the other is 16 ASCII characters.
    for (const QString &number : {QStringLiteral("会员HY'07"), QStringLiteral("0123456789ABCDEF")}) {
        EXPECT_EQ(cardtool({QStringLiteral("insert"), QStringLiteral("0"), number}).exitCode, 0);
        EXPECT_EQ(read(), number);
    }
    // --other-card makes the reading give nothing and show MemberWrongCardText.
    EXPECT_EQ(cardtool({QStringLiteral("insert"), QStringLiteral("0"), QStringLiteral("X1"),
                        QStringLiteral("--other-card")})
                  .exitCode,
              0);
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(m_dialogs.lastText(), MemberWrongCardText);
    EXPECT_EQ(cardtool({QStringLiteral("remove"), QStringLiteral("0")}).exitCode, 0);
    EXPECT_EQ(read(), std::nullopt);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("当前读卡器里面无IC卡。"));
    EXPECT_EQ(cardtool({QStringLiteral("unplug"), QStringLiteral("0")}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(CardReaderFile(0)));
}

TEST_F(CardToolTest, RefusesWhatNoCardCanHoldAndChangesNothing)
{
    // Refused values exit with 1, and the unknown option on remove exits with 2. Output is
    // compared by prefix only.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *output;
    } cases[] = {
        {{"insert", "1", "A1"}, 1, "COM2 上没有读卡器，请先执行 cardtool plug 1。"},
        {{"plug", "4"}, 1, "端口必须是 0 到 3 的数字：4"},
        {{"insert", "0", "一二三四五六七八九"}, 1, "卡号的GBK编码为18个字节，最多16个字节。"},
        {{"insert", "0", "A\tB"}, 1, "卡号不能含有控制字符。"},
        {{"insert", "0", "A\U0001F600B"}, 1, "卡号含有GBK编码以外的字符。"},
        {{"insert", "0", ""}, 1, "卡号不能为空。"},
        {{"remove", "0", "--other-card"}, 2, "用法：cardtool"},
    };
    // Only port 0 is plugged, so the first case addresses a port with no reader.
    ASSERT_EQ(cardtool({QStringLiteral("plug"), QStringLiteral("0")}).exitCode, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = cardtool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.output.startsWith(QString::fromUtf8(c.output))) << run.output.toStdString();
        // After every refusal, the reader file plugged above must still be empty.
        EXPECT_EQ(QFileInfo(CardReaderFile(0)).size(), 0);
    }
}

} // namespace
