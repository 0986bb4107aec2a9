/*
 * Checks that attaching the customers area puts the member page on the main window's
 * bsSkinTabSheet4, with its named tree, grid, count label, buttons and actions. It also checks
 * that Services().ClearCurrentMember empties the desk member's hyid and khmc. SetUp creates the
 * v100 account folder under the test home and installs a login procedure that sets
 * Session.SmsAccount to v100 and reports success; TearDown removes that procedure.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "customers/customers_area.h"
#include "customers/member_page.h"
#include "data/desk_member.h"
#include "tests/support/home_fixture.h"

#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The member page as the program attaches it to the main window.
class CustomersAreaTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        QDir().mkpath(homePath(QStringLiteral("v100")));
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            return true;
        });
        // Each test runs in a process of its own, so the extension is added once.
        AttachCustomersArea();
    }

    void TearDown() override
    {
        setLoginProcedure(nullptr);
        HomeFixture::TearDown();
    }
};

TEST_F(CustomersAreaTest, MemberPageCarriesTheTreeGridCountAndOpenersAndTheFrameItsServices)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    QWidget *sheet = window.page(QStringLiteral("bsSkinTabSheet4"));
    ASSERT_NE(sheet, nullptr);
    TMemberPage *page = MemberPageOf(window);
    ASSERT_NE(page, nullptr);
    // Children are looked up by object name, and each failure message names the one that is
    // missing.
    for (const char *name : {"tvClientType", "qryClientType", "lblClientCount", "btnAddClient",
                             "btnModifyClient"})
        EXPECT_NE(sheet->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"N48", "MenuItem10", "N8"})
        EXPECT_NE(sheet->findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;

    // Changing members forgets the counter's member.
    DeskMember().labels.hyid = QStringLiteral("7");
    DeskMember().labels.khmc = QStringLiteral("张三");
    // Both labels are filled first, so the checks below see them cleared rather than never set.
    Services().ClearCurrentMember();
    EXPECT_TRUE(DeskMember().labels.hyid.isEmpty());
    EXPECT_TRUE(DeskMember().labels.khmc.isEmpty());

    window.bsSkinPageControl1->setCurrentWidget(sheet);
    window.resize(1100, 700);
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_member_page.png"));
}

} // namespace
