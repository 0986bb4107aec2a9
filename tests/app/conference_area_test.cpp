/*
 * Checks the conference page's member imports. Menu items copy the phone numbers of the members
 * selected in the client grid into the hidden conference page's memos, in selection order and
 * separated by a comma and a line break. SetUp adds three members, loads all clients and installs
 * a login procedure. It then attaches the customers, SMS, voice and conference areas before the
 * test builds the window. Choosing an item also switches the main window and the voice tab to the
 * conference page, without making its tab visible.
 */
#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "customers/customers_area.h"
#include "data/sql_statement.h"
#include "messaging/sms_page/sms_area.h"
#include "messaging/voice/TConferencePage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/conference_area.h"
#include "messaging/voice/member_number_imports.h"
#include "messaging/voice/voice_area.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The conference page and its member imports as the program attaches them.
class ConferenceAreaTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // Each member's sj2 is 1390000000 plus the last digit of its sj, so 13500000001 gets
        // 13900000001.
        for (const char *number : {"13500000001", "13500000002", "13500000003"}) {
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QStringLiteral("会员")},
                       {QStringLiteral("sj"), QString::fromLatin1(number)},
                       {QStringLiteral("sj2"), QStringLiteral("1390000000") + QLatin1Char(number[10])},
                       {QStringLiteral("lid"), 1},
                       {QStringLiteral("iswk"), 1}});
        }
        // Clients are loaded after the inserts, so the grid lists all three members.
        m_module->OpenAllClients();
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            return true;
        });
        AttachCustomersArea();
        AttachSmsArea();
        AttachVoiceArea();
        AttachConferenceArea();
    }

    void TearDown() override
    {
        setLoginProcedure(nullptr);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // A menu item chosen through the event loop, as a user's choice arrives.
    static void choose(QAction *item)
    {
        // The item fires from a zero timer, and qWaitFor spins the event loop until it has run. If
        // it never runs in time, qWaitFor returns false and the expectation fails.
        bool handled = false;
        QTimer::singleShot(0, item, [item, &handled] {
            item->trigger();
            handled = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&handled] { return handled; }));
    }
};

TEST_F(ConferenceAreaTest, SelectedMembersBecomeParticipantsAndListenersOnTheHiddenPage)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    auto *tab = window.findChild<TVoiceWebTab *>();
    auto *page = window.findChild<TConferencePage *>();
    auto *grid = window.findChild<QTableView *>(QStringLiteral("qryClientType"));
    ASSERT_TRUE(tab && page && grid);
    EXPECT_FALSE(tab->pages->isTabVisible(tab->pages->indexOf(page)));
    // Row 0 is the walk-in customer; the members follow in their order.
    grid->clearSelection();
    // Rows are selected as 3, 1, 2, and the memo is expected to list the numbers in that same
    // order.
    for (int row : {3, 1, 2})
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);

    choose(window.findChild<QAction *>(QStringLiteral("N91")));
    EXPECT_EQ(page->bsSkinMemo2->toPlainText(),
              QStringLiteral("13500000003,\n13500000001,\n13500000002"));
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(),
              window.page(QStringLiteral("bsSkinTabSheet27")));
    EXPECT_EQ(tab->pages->currentWidget(), page);
    EXPECT_FALSE(tab->pages->isTabVisible(tab->pages->indexOf(page)));

    // N88 fills bsSkinMemo3 from sj2 in the same order.
    choose(window.findChild<QAction *>(QStringLiteral("N88")));
    EXPECT_EQ(page->bsSkinMemo3->toPlainText(),
              QStringLiteral("13900000003,\n13900000001,\n13900000002"));
    // The two other items go to the same memos from the other field.
    ASSERT_NE(window.findChild<QAction *>(QStringLiteral("N93")), nullptr);
    // jj1 adds three more lines to bsSkinMemo3, making 6.
    choose(window.findChild<QAction *>(QStringLiteral("jj1")));
    EXPECT_EQ(page->bsSkinMemo3->toPlainText().split(u'\n').size(), 6);

    // None selected: nothing changes.
    grid->clearSelection();
    // With no selection, N93 leaves bsSkinMemo2 at its three lines.
    choose(window.findChild<QAction *>(QStringLiteral("N93")));
    EXPECT_EQ(page->bsSkinMemo2->toPlainText().split(u'\n').size(), 3);

    window.resize(1100, 700);
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_conference.png"));

    // "从通讯录导入号码" goes back to the member tab.
    QueuedClick(page->bsSkinButton160);
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(),
              window.page(QStringLiteral("bsSkinTabSheet4")));
}

} // namespace
