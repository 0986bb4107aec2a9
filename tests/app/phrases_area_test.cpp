/*
 * Checks that the holiday and phrase library side buttons, and the send page's phrase button,
 * refuse with an information prompt until the operator holds the matching right. SetUp installs a
 * login procedure, so FormCreate starts a session without a real login. The test clicks each
 * button once without its right and once with it, and watches which notebook page is current.
 */
#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "tests/support/home_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The phrase and holiday pages as the program attaches them to the main window.
class PhrasesAreaTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        QDir().mkpath(homePath(QStringLiteral("v100")));
        // This replaces the real login. It fills the session and account values for v100, whose
        // home folder was just made, and returning true lets the session start.
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            Session.SmsPassword = QStringLiteral("secret");
            Account.SmsSignature = QStringLiteral("测试店");
            return true;
        });
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsArea();
        AttachPhrasesArea();
    }

    void TearDown() override
    {
        // Cleared so that no later use of the login seam runs this fixture's lambda.
        setLoginProcedure(nullptr);
        HomeFixture::TearDown();
    }
};

TEST_F(PhrasesAreaTest, SideButtonsRefuseWithoutTheirRightsOnceTheSessionStarted)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    ASSERT_TRUE(Session.SessionStarted);
    QWidget *sheet = window.page(QStringLiteral("bsSkinTabSheet3"));
    ASSERT_NE(sheet, nullptr);
    auto *notebook = sheet->findChild<QStackedWidget *>(QStringLiteral("bsSkinNotebook1"));
    ASSERT_NE(notebook, nullptr);
    // Pages 2 and 3 of the notebook are the phrase tree and the holiday grid that the buttons
    // below open.
    EXPECT_NE(notebook->widget(2)->findChild<QTreeWidget *>(QStringLiteral("tvPharseType")),
              nullptr);
    EXPECT_NE(notebook->widget(3)->findChild<QWidget *>(QStringLiteral("bsSkinDBGrid5")),
              nullptr);

    const struct {
        const char *button;
        Right right;
        QString refusal;
        int page;
    } cases[] = {
        {"bsSkinXFormButton5", Right::Holidays, QStringLiteral("您没有权限管理节日，请联系管理。"),
         3},
        {"bsSkinXFormButton6", Right::PhraseLibrary,
         QStringLiteral("您没有权限管理短语库，请联系管理。"), 2},
    };
    // The send page's "短信库" reaches the phrase page under the same right.
    auto *sendPage = sheet->findChild<TSmsSendPage *>();
    ASSERT_NE(sendPage, nullptr);
    // No right is granted yet, so the click only shows the refusal and the notebook stays on page
    // 0.
    m_dialogs.clear();
    QTest::mouseClick(sendPage->btnSelectPharse, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.texts(), QStringList(PhraseLibraryRefusal));
    EXPECT_EQ(notebook->currentIndex(), 0);

    for (const auto &[name, right, refusal, page] : cases) {
        auto *button = sheet->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        notebook->setCurrentIndex(0);
        m_dialogs.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(m_dialogs.texts(), QStringList(refusal));
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Information);
        EXPECT_EQ(notebook->currentIndex(), 0);
        // Once the right is granted the same click passes. For example, bsSkinXFormButton5 with
        // Right::Holidays moves the notebook to page 3.
        Session.OperatorRights[static_cast<int>(right)] = true;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(notebook->currentIndex(), page);
    }
}

} // namespace
