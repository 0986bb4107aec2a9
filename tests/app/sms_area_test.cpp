/*
 * Checks the SMS tab that AttachSmsArea adds to the main window: its notebook, its send page and
 * controls, the custom-field menu, and the refusal of sends the operator has no right to. SetUp
 * makes a v100 folder in the home, installs a login procedure that accepts and fills the session's
 * SMS account and the account's signature and balances, and then attaches the area. TearDown
 * clears the procedure before the home fixture's own teardown.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "tests/support/home_fixture.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The SMS tab as the program attaches it to the main window.
class SmsAreaTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        QDir().mkpath(homePath(QStringLiteral("v100")));
        // FormCreate calls this procedure, and returning true accepts the login; the account name
        // matches the v100 folder made just above.
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            Session.SmsPassword = QStringLiteral("secret");
            Account.SmsSignature = QStringLiteral("测试店");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
            return true;
        });
        // Each test runs in a process of its own, so the extension is added once.
        AttachSmsArea();
    }

    void TearDown() override
    {
        setLoginProcedure(nullptr);
        HomeFixture::TearDown();
    }
};

TEST_F(SmsAreaTest, SmsTabCarriesTheSendPageAndRefusesASendWithoutTheRight)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    QWidget *sheet = window.page(QStringLiteral("bsSkinTabSheet3"));
    ASSERT_NE(sheet, nullptr);
    auto *notebook = sheet->findChild<QStackedWidget *>(QStringLiteral("bsSkinNotebook1"));
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->count(), 6);
    auto *page = sheet->findChild<TSmsSendPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(notebook->widget(0), page);
    for (const char *name : {"bsSkinXFormButton1", "bsSkinXFormButton15", "btnSendSMS",
                             "btnSetDsTime", "btnSendPreview", "btnCheckPharse", "lbTelphone",
                             "pnlTelStat", "sbSendSMS", "mmoSmsMessage", "edtQianMing1"})
        EXPECT_NE(sheet->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;

    // The first show put the page into ordinary mode with the account's signature.
    EXPECT_EQ(page->edtQianMing1->text(), QStringLiteral("测试店"));
    EXPECT_FALSE(page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("pt"));

    // The window's custom-field menu sits under "个性插入" and inserts through the service.
    EXPECT_TRUE(page->pmGeXingChaRu->actions().contains(window.N9->menuAction()));
    // With an empty message, the field named 爱好 is inserted as the placeholder <%自定义.爱好%>.
    Services().FieldMenuClick(QStringLiteral("爱好"));
    EXPECT_EQ(page->mmoSmsMessage->toPlainText(), QStringLiteral("<%自定义.爱好%>"));

    window.bsSkinPageControl1->setCurrentWidget(sheet);
    window.resize(1100, 700);
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_sms_tab.png"));

    // The refusals below are checked with the session started; the operator holds no send right
    // yet, so the first send, with one number listed, is refused for plain SMS.
    ASSERT_TRUE(Session.SessionStarted);
    page->lbTelphone->addItem(QStringLiteral("13900000001"));
    QTest::mouseClick(page->btnSendSMS, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限发送普通短信，请联系管理。"));
    // Only the plain-SMS right is granted; the queued Yes answers the confirmation that
    // bsSkinXFormButton15 asks for while it switches the page into personalised mode.
    Session.OperatorRights[static_cast<int>(Right::SendPlainSms)] = true;
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton15")),
                      Qt::LeftButton);
    EXPECT_TRUE(page->PersonalisedMode);
    page->mmoSmsMessage->setPlainText(QStringLiteral("您好"));
    page->lbTelphone->addItem(QStringLiteral("13900000001"));
    // In personalised mode the plain right is not enough, so this send, with text and a number, is
    // refused with the personalised message.
    QTest::mouseClick(page->btnSendSMS, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限发送个性短信，请联系管理。"));
}

} // namespace
