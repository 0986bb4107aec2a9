/*
 * Drives the member page's text-import wizard inside the main window. A group row is inserted, the
 * window is shown with the members tab selected, and the group is made current in the tree. A
 * queued modal handler then walks the wizard with queued clicks. Afterwards the database must hold
 * two members filed under that group and one log row, and the page's count label must list them.
 * The handler has to be queued before the import button is clicked, because that click opens the
 * wizard modally and returns only after the handler does.
 */
#include "app/TFmMain.h"
#include "core/account_state.h"
#include "core/session.h"
#include "customers/TFmImportTextClient.h"
#include "customers/customers_area.h"
#include "customers/member_import_commands.h"
#include "customers/member_page.h"
#include "data/sql_statement.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The main window over an open account, the member page attached.
class MemberImportAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The values set in this lambda apply to the logged-in session the test runs under; every
        // entry of OperatorRights is set true.
        LogInToTestAccount([] {
            Session.SmsPassword = QStringLiteral("secret");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
            Session.CurrentOperator = QStringLiteral("店长");
            Session.OperatorRights.fill(true);
        });
        AttachCustomersArea();
    }};

TEST_F(MemberImportAreaTest, ATextImportFromTheMemberPageFillsTheChosenGroup)
{
    const qint64 group = InsertRow(m_module->connClient.database(), QStringLiteral("Customergroup"),
                                   {{QStringLiteral("FatherID"), 0},
                                    {QStringLiteral("groupName"), QStringLiteral("新客")}});
    TFmMain window;
    window.FormCreate();
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(Session.SessionStarted);
    // Drops the dialogs recorded while the window was created, so later checks see only those
    // raised by this test.
    m_dialogs.clear();
    TMemberPage *page = MemberPageOf(window);
    auto *imports = window.findChild<TMemberImportCommands *>();
    ASSERT_TRUE(page && imports);
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet4")));
    // The tree fills only after the tab change; the wait is bounded by the hang guard so the test
    // fails instead of blocking if no item ever appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->tvClientType->topLevelItemCount() > 0; },
                                HangGuardMilliseconds));
    const auto found = page->tvClientType->findItems(QStringLiteral("新客"),
                                                     Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    // The current tree item is the import target; the wizard title checked below must name this
    // group.
    page->tvClientType->setCurrentItem(found.first());
    EXPECT_TRUE(window.grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_member_import.png")));

    m_dialogs.queueModal([&](QDialog *form) {
        auto &wizard = *static_cast<TFmImportTextClient *>(form);
        wizard.show();
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("导入会员信息到 [ 新客 ] 分类中"));
        // Queues the GBK-encoded member file as the answer to the next file-name prompt raised by
        // the clicks that follow.
        m_dialogs.queueFileName(QStringLiteral(TELVORO_CUSTOMERS_TEST_DATA "/members_gbk.txt"));
        QueuedClick(wizard.bsSkinSpeedButton1);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.rdoDouHao);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.bsSkinButton5);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.btnImport);
        // The status must report two imported rows, the same count the database check expects
        // after the wizard closes.
        EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 2 条。"));
        QueuedClick(wizard.btnFinish);
        return wizard.result();
    });
    QueuedClick(imports->btnImportTextClient);
    // Each imported member carries both the group ID and the group name, so the count filters on
    // lid and lidtext together.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE lid = ? AND lidtext = ?"),
                     {QString::number(group), QStringLiteral("新客")}),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("客户资文本导入")}),
              1);
    // The group is listed again with its new members.
    EXPECT_TRUE(page->lblClientCount->text().startsWith(QStringLiteral("共有 2 个会员。")));
}

} // namespace
