/*
 * Drives the counter desk's "读取IC卡" button and the editor's card button against card readers that
 * the test plugs in and unplugs. Card images come from member numbers, and the members table holds
 * a matching row for each number. Each failing step must raise exactly one information box and
 * leave the desk unchanged. After the first successful open, the reader handle in the main window
 * state is reused for later reads until the port probe resets it.
 */
#include "core/main_window_state.h"
#include "customers/TFmClientManager.h"
#include "customers/counter_desk.h"
#include "data/desk_member.h"
#include "data/member_card_reading.h"
#include "data/sql_statement.h"
#include "tests/customers/member_editor_fixture.h"
#include "tests/support/member_cards.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>

// The counter's desk over an account with members whose numbers are on cards, and the card
// reader of COM1 in the test's home.
class MemberCardTest : public MemberEditorFixture {
protected:
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        // The numbers cover a quote, all sixteen bytes filled with no terminating zero, and
        // non-ASCII text. Each one must find its member through a lookup, not through text pasted
        // into the SQL.
        for (const auto &[name, number] : {std::pair{"王芳", "HY-A01"}, std::pair{"李强", "HY'01"},
                                           std::pair{"赵敏", "ABCDEFGHIJKLMNOP"},
                                           std::pair{"周杰", "会员七号"}})
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                      {{QStringLiteral("lid"), m_groupId},
                       {QStringLiteral("khmc"), QString::fromUtf8(name)},
                       {QStringLiteral("hykh"), QString::fromUtf8(number)}});
        // The desk is parented to the test's window so it is destroyed with the fixture.
        m_desk = new TCounterDesk(m_window, &m_window);
        m_window.resize(900, 300);
        m_window.show();
    }

    // "读取IC卡" clicked: the desk's member name, or what the message said.
    QString readAtCounter()
    {
        m_dialogs.clear();
        click(m_desk->bsSkinButton136);
        // With no message shown, the result is the name the desk loaded. Otherwise it is the
        // message, so one string comparison covers both outcomes.
        return m_dialogs.shown().isEmpty() ? m_desk->khmc->text() : m_dialogs.lastText();
    }

    QWidget m_window;
    TCounterDesk *m_desk = nullptr;
};

TEST_F(MemberCardTest, EachFailingStepShowsItsOneMessageAndNoNumber)
{
    // The image is cut after 64 bytes, so the card is detected but its number cannot be read in
    // full.
    QByteArray truncated = MemberCardImage(QStringLiteral("HY-A01")).left(4 + 60);
    QByteArray otherType = MemberCardImage(QStringLiteral("HY-A01"));
    // Only the first four bytes change, so the type check fails while the rest of the image stays
    // valid.
    otherType.replace(0, 4, "4428");
    const struct {
        const char *what;
        bool plugged;
        QByteArray image;
        const char *message;
    } cases[] = {
        {"no reader", false, {}, "串口打开失败,确认IC读卡器是否打开？或请把读卡器线接到串口1上！"},
        {"no card", true, {}, "当前读卡器里面无IC卡。"},
        {"other type", true, otherType, "请插入IC卡 或者 插入的卡是非法IC卡。"},
        {"truncated", true, truncated, "读取卡号错误。"},
        {"other key", true, MemberCardImage(BlockForCardNumber(u"HY-A01"_qs).block, "12345678"),
         "解密错误。"},
        {"empty number", true, MemberCardImage(QByteArray(16, '\0')), "解密错误。"},
        {"control character", true, MemberCardImage(QByteArray("HY\x01" "A01", 6)), "解密错误。"},
        {"no GBK", true, MemberCardImage(QByteArray("HY\xff\xff", 4)), "解密错误。"},
    };
    // Every case unplugs port 0 first, so a card left in by an earlier case never answers.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnplugCardReader(0);
        if (c.plugged)
            PlugCardReader(0, c.image);
        // The typed text must survive each failure, which proves no number was written into the
        // field.
        m_desk->bsSkinEdit1->setText(QStringLiteral("typed"));
        EXPECT_EQ(readAtCounter(), QString::fromUtf8(c.message));
        ASSERT_EQ(m_dialogs.shown().size(), 1);
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Information);
        EXPECT_EQ(m_desk->bsSkinEdit1->text(), QStringLiteral("typed"));
        EXPECT_TRUE(m_desk->khmc->text().isEmpty());
    }
    // The other callers' text for a wrong card.
    PlugCardReader(0, otherType);
    m_dialogs.clear();
    // The shared read routine takes the caller's wrong-card text, and here that text differs from
    // the desk's by one character.
    EXPECT_FALSE(ReadMemberCard(MemberWrongCardText));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请插入IC卡 或者 插入的是非法IC卡。"));
}

TEST_F(MemberCardTest, ACardLoadsItsMemberAndTheReaderIsRetriedAndKept)
{
    // No reader: every attempt tries to open the port again.
    m_desk->bsSkinEdit1->clear();
    // The failed open is not cached, so the plug-in that follows is seen on the very next click.
    EXPECT_TRUE(readAtCounter().startsWith(u"串口打开失败"));
    PlugCardReader(0, MemberCardImage(QStringLiteral("HY-A01")));
    EXPECT_EQ(readAtCounter(), QStringLiteral("王芳"));
    EXPECT_EQ(m_desk->bsSkinEdit1->text(), QStringLiteral("HY-A01"));
    // The handle opened on the first successful read is the one that every later read must reuse.
    const int handle = MainWindowState.CardReaderHandle;
    EXPECT_GT(handle, 0);

    // Numbers: a quote, all 16 bytes without a zero, and GBK text.
    const std::pair<QString, QString> numbers[] = {
        {QStringLiteral("HY'01"), QStringLiteral("李强")},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("赵敏")},
        {QStringLiteral("会员七号"), QStringLiteral("周杰")},
    };
    for (const auto &[number, name] : numbers) {
        SCOPED_TRACE(number.toStdString());
        PlugCardReader(0, MemberCardImage(number));
        EXPECT_EQ(readAtCounter(), name);
        EXPECT_EQ(m_desk->bsSkinEdit1->text(), number);
    }
    // Three more reads left the handle unchanged, so the port was not reopened between them.
    EXPECT_EQ(MainWindowState.CardReaderHandle, handle);

    // Unplugged after the open: the kept handle reports no card until it is back.
    UnplugCardReader(0);
    EXPECT_EQ(readAtCounter(), QStringLiteral("当前读卡器里面无IC卡。"));
    PlugCardReader(0, MemberCardImage(QStringLiteral("HY-A01")));
    EXPECT_EQ(readAtCounter(), QStringLiteral("王芳"));
    EXPECT_EQ(MainWindowState.CardReaderHandle, handle);
}

TEST_F(MemberCardTest, TheConfiguredPortIsReadAndThePortTestLeavesItToBeOpenedAgain)
{
    PlugCardReader(0, MemberCardImage(QStringLiteral("HY-A01")));
    PlugCardReader(2, MemberCardImage(QStringLiteral("HY'01")));
    // The configured port is a zero-based index, so port 2 reads the card plugged at index 2, not
    // the one at index 0.
    MainWindowState.SystemOptions.CardReaderPort = 2;
    EXPECT_EQ(ReadMemberCard(MemberWrongCardText), QStringLiteral("HY'01"));

    // Port 2 is open and kept: the test closes it first, so every plugged reader answers.
    EXPECT_EQ(ProbeCardReaderPorts(), (QStringList{QStringLiteral("com1 OK"),
                                                   QStringLiteral("COM2失败"),
                                                   QStringLiteral("com3 OK"),
                                                   QStringLiteral("COM4失败")}));
    // The probe leaves the handle at -100, and the next read opens the port again and gets a
    // positive handle.
    EXPECT_EQ(MainWindowState.CardReaderHandle, -100);
    EXPECT_EQ(ReadMemberCard(MemberWrongCardText), QStringLiteral("HY'01"));
    EXPECT_GT(MainWindowState.CardReaderHandle, 0);
}

TEST_F(MemberCardTest, TheEditorsCardButtonFillsTheCardNumber)
{
    PlugCardReader(0, MemberCardImage(QStringLiteral("会员七号")));
    TFmClientManager editor(&m_window);
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    editor.show();
    editor.bsSkinCheckRadioBox1->click();
    // The editor's card button uses the same reader as the desk and fills the card number field
    // without any message.
    click(editor.bsSkinButton11);
    EXPECT_EQ(editor.bsSkinEdit4->text(), QStringLiteral("会员七号"));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}
