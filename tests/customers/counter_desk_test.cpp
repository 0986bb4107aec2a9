/*
 * Tests how TCounterDesk shows a member loaded by ID or chosen in the lookup box, and what
 * clearing the desk resets. SetUp gives the gold level a 0.85 rate in zkk and inserts one member
 * at that level and one at a level zkk lacks, each with a different card kind. It then places the
 * desk in a shown window. After every load, popup choice or clear, the tests read both the desk's
 * widgets and the shared DeskMember() record, which can differ: the phone label may be masked
 * while the record keeps the real number.
 */
#include "core/main_window_state.h"
#include "customers/Tkhzlshow.h"
#include "customers/counter_desk.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/customers/member_editor_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>

// The counter's desk over an open account with two members.
class CounterDeskTest : public MemberEditorFixture {
protected:
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        // Only the gold level gets a zkk row, so the second member's level has no rate to find.
        InsertRow(m_module->connClient.database(), QStringLiteral("zkk"),
                  {{QStringLiteral("kmc"), QStringLiteral("金卡")},
                   {QStringLiteral("zkl"), QStringLiteral("0.85")}});
        m_gold = member(QStringLiteral("王芳"), QStringLiteral("金卡"), QStringLiteral("计次卡"));
        m_lost = member(QStringLiteral("李强"), QStringLiteral("钻石卡"), QStringLiteral("储值卡"));
        // The desk is parented to m_window, which owns it and shows it.
        m_desk = new TCounterDesk(m_window, &m_window);
        m_window.resize(700, 300);
        m_window.show();
    }

    // Returns the new row's ID. Every member's card number starts with "HY-" and all share one
    // mobile, so a lookup on "HY-" matches both members.
    int member(const QString &name, const QString &level, const QString &kind)
    {
        return static_cast<int>(
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                      {{QStringLiteral("lid"), m_groupId},
                       {QStringLiteral("khmc"), name},
                       {QStringLiteral("hykh"), QStringLiteral("HY-") + name},
                       {QStringLiteral("sj"), QStringLiteral("13912345678")},
                       {QStringLiteral("kmc"), level},
                       {QStringLiteral("klx"), kind},
                       {QStringLiteral("khmm"), QStringLiteral("hash")},
                       {QStringLiteral("knje"), MoneyValue(Money::parse(u"12.5"))}}));
    }

    QWidget m_window;
    TCounterDesk *m_desk = nullptr;
    int m_gold = 0;
    int m_lost = 0;
};

TEST_F(CounterDeskTest, LoadsAMemberMaskedOrNotWithTheLevelsRate)
{
    // The number is masked only when HideNumbers is "1" and the operator lacks the right. The mask
    // is 11 asterisks, one for each digit of the 11-digit mobile.
    const struct {
        const char *hide;
        bool rightToSee;
        const char *shown;
    } cases[] = {
        {"1", false, "***********"},
        {"1", true, "13912345678"},
        {"0", false, "13912345678"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        MainWindowState.SystemOptions.HideNumbers = QString::fromLatin1(c.hide);
        Session.OperatorRights[static_cast<int>(Right::DeleteMemberAndShowMobile)] = c.rightToSee;
        // The member is reloaded for each case because the phone label is filled when a member
        // loads.
        ASSERT_TRUE(LoadDeskMemberById(*m_module, m_gold));
        EXPECT_EQ(m_desk->labPhone->text(), QString::fromLatin1(c.shown));
        // The record keeps the real mobile whether the label is masked or not.
        EXPECT_EQ(DeskMember().DeskMemberMobile, QStringLiteral("13912345678"));
    }
    EXPECT_EQ(m_desk->khmc->text(), QStringLiteral("王芳"));
    EXPECT_EQ(m_desk->knje->text(), QStringLiteral("12.5"));
    EXPECT_EQ(m_desk->hyid->text(), QString::number(m_gold));
    // The gold member's card is a counted kind, so this label shows the count caption; the
    // stored-value member below gets the balance caption instead.
    EXPECT_EQ(m_desk->bsSkinLabel5->text(), QStringLiteral("剩余次数："));
    EXPECT_EQ(DeskMember().MemberPassword, QStringLiteral("hash"));
    EXPECT_EQ(DeskMember().MemberDiscountRate, Money::parse(u"0.85"));

    // A level that zkk does not know gives no discount.
    ASSERT_TRUE(LoadDeskMemberById(*m_module, m_lost));
    // With no zkk row for the level, the rate is one whole unit, which means no discount.
    EXPECT_EQ(DeskMember().MemberDiscountRate, Money::fromWhole(1));
    EXPECT_EQ(m_desk->bsSkinLabel5->text(), QStringLiteral("卡内余额："));
    // An unknown ID returns false and leaves the previous member on the desk.
    EXPECT_FALSE(LoadDeskMemberById(*m_module, 9999));
    EXPECT_EQ(m_desk->khmc->text(), QStringLiteral("李强"));
    // The screenshot is written to the test output directory for a visual check.
    EXPECT_TRUE(m_window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/counter_desk.png")));
}

TEST_F(CounterDeskTest, ThePopupsChoiceLandsOnTheDeskAndClearingEmptiesIt)
{
    // This queued handler answers the next modal popup in place of running it. It selects the row
    // whose column 3 holds the gold member's name, clicks OK and returns the popup's result.
    m_dialogs.queueModal([this](QDialog *form) {
        auto &popup = *static_cast<Tkhzlshow *>(form);
        popup.show();
        QAbstractItemModel *grid = popup.dbGridClient->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->data(grid->index(row, 3)).toString() == QStringLiteral("王芳"))
                popup.dbGridClient->setCurrentIndex(grid->index(row, 1));
        click(popup.btnOk);
        return popup.result();
    });
    // Both members hold "HY-": the lookup box opens the search popup.
    m_desk->bsSkinEdit1->setText(QStringLiteral("HY-"));
    // The signal is queued and then delivered by processEvents, so the desk reacts as it would to
    // a real Enter key.
    QMetaObject::invokeMethod(m_desk->bsSkinEdit1, &QLineEdit::returnPressed,
                              Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // Exactly one popup was used for the two matches.
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(m_desk->khmc->text(), QStringLiteral("王芳"));
    EXPECT_EQ(DeskMember().labels.hyid, QString::number(m_gold));

    // One match loads at once and empties the box.
    m_desk->bsSkinEdit1->setText(QStringLiteral("李强"));
    QMetaObject::invokeMethod(m_desk->bsSkinEdit1, &QLineEdit::returnPressed,
                              Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // The count stays at one: a single match loads at once, with no popup.
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(m_desk->khmc->text(), QStringLiteral("李强"));
    EXPECT_TRUE(m_desk->bsSkinEdit1->text().isEmpty());

    // bsSkinButton4 clears the desk: the widgets and the record empty, and the rate goes back to
    // one.
    click(m_desk->bsSkinButton4);
    EXPECT_TRUE(m_desk->khmc->text().isEmpty());
    EXPECT_TRUE(m_desk->labPhone->text().isEmpty());
    EXPECT_TRUE(DeskMember().labels.hyid.isEmpty());
    EXPECT_TRUE(DeskMember().MemberPassword.isEmpty());
    EXPECT_TRUE(DeskMember().DeskMemberMobile.isEmpty());
    EXPECT_EQ(DeskMember().MemberDiscountRate, Money::fromWhole(1));
}
