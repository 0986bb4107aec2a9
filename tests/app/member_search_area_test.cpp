/*
 * Checks the member page behind its password lock, and the member lookup popup that other areas
 * reach through the frame's services. Two members are inserted into one stored-value group, a
 * member-area password is written and the lock is turned on. Switching to the member tab then
 * raises the password prompt, which a queued handler answers wrongly and then correctly. With the
 * page open, a search by amount finds one member and clears the box, and clicking the group lists
 * both members with totals. ChooseMember shows the popup at a given point, lists the matches of
 * its search text and returns the ID taken with F5.
 */
#include "app/TFmMain.h"
#include "core/main_window_state.h"
#include "customers/TFhyglmm.h"
#include "customers/Tkhzlshow.h"
#include "customers/customers_area.h"
#include "customers/member_page.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// Posts a press and a release of the key without modifiers, then processes events so the widget
// has handled both before the caller checks any results.
void postKey(QWidget *widget, int key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// The main window with the customers area over an open account v100 whose member area is
// locked behind a password.
class MemberSearchAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        LogInToTestAccount([] {
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
        });
        // Each test runs in a process of its own, so the extension is added once.
        AttachCustomersArea();
    }
};

TEST_F(MemberSearchAreaTest, UnlockedWithThePromptThePageFindsMembersAndTotalsAGroup)
{
    const auto database = m_module->connClient.database();
    const qint64 group = InsertRow(database, QStringLiteral("Customergroup"),
                                   {{QStringLiteral("FatherID"), 0},
                                    {QStringLiteral("groupName"), QStringLiteral("储值组")}});
    // Balances of 120 and 0.5 give the group total of 120.5 checked after the tree click; both
    // cards are 储值卡, so the 计次卡 total stays 0.
    for (const auto &[name, mobile, balance] :
         {std::tuple{u"张一", u"13812340001", u"120"}, std::tuple{u"李二", u"13912340002", u"0.5"}}) {
        InsertRow(database, QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QString::fromUtf16(name)},
                   {QStringLiteral("sj"), QString::fromUtf16(mobile)},
                   {QStringLiteral("lid"), group},
                   {QStringLiteral("lidtext"), QStringLiteral("储值组")},
                   {QStringLiteral("klx"), QStringLiteral("储值卡")},
                   {QStringLiteral("knje"), MoneyValue(Money::parse(balance))}});
    }

    TFmMain window;
    window.FormCreate();
    window.resize(1100, 700);
    window.show();
    // The password is written before the lock is switched on, because the prompt below is answered
    // against it.
    ASSERT_TRUE(window.write_hyglmm(QStringLiteral("8866")));
    MainWindowState.MemberAreaLockOn = true;
    QWidget *memberPage = window.page(QStringLiteral("bsSkinTabSheet4"));

    // The frame's prompt is the member-area password form: a wrong password is told and
    // asked again, the right one unlocks.
    m_dialogs.queueModal([](QDialog *form) {
        auto *prompt = qobject_cast<TFhyglmm *>(form);
        EXPECT_NE(prompt, nullptr);
        // Returning Rejected when the form has another type ends the modal loop instead of leaving
        // it waiting.
        if (!prompt)
            return int(QDialog::Rejected);
        prompt->show();
        prompt->edtPassword->setText(QStringLiteral("1111"));
        QueuedClick(prompt->btnOk);
        prompt->edtPassword->setText(QStringLiteral("8866"));
        QueuedClick(prompt->btnOk);
        return prompt->result();
    });
    // Switching to the locked tab is what raises the queued password prompt; the wrong-password
    // message is checked right after.
    window.bsSkinPageControl1->setCurrentWidget(memberPage);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("密码错误。请重试。")));
    ASSERT_TRUE(memberPage->isEnabled());
    QCoreApplication::processEvents();

    TMemberPage *page = MemberPageOf(window);
    ASSERT_NE(page, nullptr);
    auto *box = memberPage->findChild<QLineEdit *>(QStringLiteral("edtSearcClientValue"));
    ASSERT_NE(box, nullptr);
    // Only 张一 is expected to match 120; after the Return key the search box must be empty again.
    box->setText(QStringLiteral("120"));
    postKey(box, Qt::Key_Return);
    EXPECT_EQ(page->lblClientCount->text(), QStringLiteral("共有 1 个会员。"));
    EXPECT_EQ(m_module->qryClient.value(0, QStringLiteral("khmc")).toString(), QStringLiteral("张一"));
    EXPECT_TRUE(box->text().isEmpty());

    QTreeWidgetItem *node =
        page->tvClientType->findItems(QStringLiteral("储值组"), Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    ASSERT_NE(node, nullptr);
    // Clicks the centre of the group item's visual rect inside the viewport, so the page handles
    // it as a user click.
    QTest::mouseClick(page->tvClientType->viewport(), Qt::LeftButton, {},
                      page->tvClientType->visualItemRect(node).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->lblClientCount->text(),
              QStringLiteral("共有 2 个会员。    合计：120.5    计次卡：0    储值卡：120.5    其他：0"));
    EXPECT_TRUE(window.grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_member_search.png")));

    // Other areas reach the lookup popup through the frame's services: a search text lists
    // its matches at once, F5 takes the current row.
    QPoint placed;
    QStringList listed;
    m_dialogs.queueModal([&](QDialog *form) {
        auto *popup = qobject_cast<Tkhzlshow *>(form);
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return int(QDialog::Rejected);
        popup->show();
        placed = popup->pos();
        for (int row = 0; row < popup->ADOQuery1.recordCount(); ++row)
            listed << popup->ADOQuery1.value(row, QStringLiteral("khmc")).toString();
        postKey(popup->edtSearcClientValue, Qt::Key_F5);
        return popup->result();
    });
    // Of the two rows, only 李二's mobile 13912340002 contains 139, so the popup lists that single
    // name, and F5 returns its ID.
    const std::optional<int> chosen = Services().ChooseMember(
        &window, QStringLiteral("SELECT * FROM Custom ORDER BY ID"), QStringLiteral("139"),
        QPoint(220, 240));
    // The popup must open at exactly the point passed to ChooseMember.
    EXPECT_EQ(placed, QPoint(220, 240));
    EXPECT_EQ(listed, QStringList{QStringLiteral("李二")});
    EXPECT_EQ(chosen, static_cast<int>(scalar(QStringLiteral("SELECT ID FROM Custom WHERE khmc = ?"),
                                              {QStringLiteral("李二")})));
}

} // namespace
