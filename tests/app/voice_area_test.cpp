/*
 * Drives the main window's member imports, phrase import and conference menu items from end to
 * end, checking where the selected members' numbers land and which page comes to the front. SetUp
 * seeds three member rows with two numbers each, opens the client datasets, then attaches the
 * customers, SMS, phrases, voice and conference areas before each test builds its own TFmMain.
 * Menu items fire through the event loop by choose, and any dialog answer must be queued in
 * m_dialogs before the item that asks for it. The order in which grid rows are selected, not their
 * row order, is the order the numbers arrive in every list checked here.
 */
#include "app/TFmMain.h"
#include "customers/customers_area.h"
#include "data/sql_statement.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "messaging/voice/TConferencePage.h"
#include "messaging/voice/TVoicePage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/conference_area.h"
#include "messaging/voice/member_number_imports.h"
#include "messaging/voice/voice_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The voice and web-message tab and the member imports as the program attaches them.
class VoiceAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each member gets a mobile number in sj and a second one in sj2 built from sj's last
        // digit; for "13500000003", number[10] is '3', so sj2 becomes "13900000003", which is how
        // the sj2 imports below are told apart from the sj ones.
        for (const char *number : {"13500000001", "13500000002", "13500000003"}) {
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QStringLiteral("会员")},
                       {QStringLiteral("sj"), QString::fromLatin1(number)},
                       {QStringLiteral("sj2"), QStringLiteral("1390000000") + QLatin1Char(number[10])},
                       {QStringLiteral("lid"), 1},
                       {QStringLiteral("iswk"), 1}});
        }
        // Runs after the inserts, so the three members are already in the table when the client
        // datasets open.
        m_module->OpenAllClients();
        // Each test runs in a process of its own, so the extensions are added once.
        AttachCustomersArea();
        AttachSmsArea();
        AttachPhrasesArea();
        AttachVoiceArea();
        AttachConferenceArea();
    }

    // Selects the members of the given rows of the member grid, in that order.
    static void select(QTableView *grid, const QList<int> &rows)
    {
        // Clearing first keeps an earlier selection from mixing in; each row is selected whole
        // through its column 0 index, and the tests rely on the order of these calls reaching the
        // imports.
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // A menu item chosen through the event loop, as a user's choice arrives.
    static void choose(QAction *item)
    {
        // The trigger is posted with a zero timer so it runs inside the event loop as a user's
        // choice does; handled turns true only after trigger returns, so qWaitFor keeps the loop
        // spinning through any dialog it opens and fails the expectation if HangGuardMilliseconds
        // pass first.
        bool handled = false;
        QTimer::singleShot(0, item, [item, &handled] {
            item->trigger();
            handled = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&handled] { return handled; }, HangGuardMilliseconds));
    }

    // Texts of the list's rows from top to bottom; an empty list gives an empty QStringList.
    static QStringList items(const QListWidget *list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
};

TEST_F(VoiceAreaTest, MembersGoToTheVoiceListAndThePersonalisedSmsPage)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    auto *imports = window.findChild<TMemberNumberImports *>(QStringLiteral("MemberNumberImports"));
    auto *tab = window.findChild<TVoiceWebTab *>();
    auto *sms = window.findChild<TSmsSendPage *>();
    ASSERT_TRUE(imports && tab && sms);
    // Enabled in the default setup; HiddenNumbersDisableTheImports checks the same button with the
    // option that turns it off.
    EXPECT_TRUE(imports->bsSkinMenuButton8->isEnabled());
    auto *grid = window.findChild<QTableView *>(QStringLiteral("qryClientType"));
    // Row 0 is the walk-in customer; the members follow in their order.
    select(grid, {3, 1, 2});

    // N89 puts the sj numbers of the selection into the voice page's list in selection order (3,
    // 1, 2), counts them in the panel, and brings both the outer tab and its voice sheet to the
    // front.
    choose(imports->N89);
    EXPECT_EQ(items(tab->bsSkinTabSheet29->numbers.list),
              (QStringList{QStringLiteral("13500000003"), QStringLiteral("13500000001"),
                           QStringLiteral("13500000002")}));
    EXPECT_EQ(tab->bsSkinTabSheet29->numbers.countPanel->text(), QStringLiteral("共 3 条。"));
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(QStringLiteral("bsSkinTabSheet27")));
    EXPECT_EQ(tab->pages->currentWidget(), tab->bsSkinTabSheet29);

    // N94 takes the sj2 field instead, into the web-message number list, again in selection order.
    choose(imports->N94);
    EXPECT_EQ(items(tab->webNumbers.list),
              (QStringList{QStringLiteral("13900000003"), QStringLiteral("13900000001"),
                           QStringLiteral("13900000002")}));

    // Into an ordinary page that holds a text: the switch asks first, the numbers come after.
    sms->mmoSmsMessage->setPlainText(QStringLiteral("旧内容"));
    // Queued before choose because the switch to personalised mode asks while the message holds
    // text; answering Yes clears that text before the three numbers go in.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    choose(imports->N85);
    EXPECT_TRUE(sms->PersonalisedMode);
    EXPECT_TRUE(sms->mmoSmsMessage->toPlainText().isEmpty());
    EXPECT_EQ(items(sms->lbTelphone).size(), 3);
    EXPECT_EQ(sms->pnlTelStat->text(), QStringLiteral("共 3 条。"));
    // In personalised mode the page shows bsSkinEdit4 in place of the new-number edit.
    EXPECT_TRUE(sms->bsSkinEdit4->isVisible());
    EXPECT_FALSE(sms->edtNewTel->isVisible());
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(QStringLiteral("bsSkinTabSheet3")));

    // None selected: the ordinary import does nothing, the personalised one still switches.
    sms->lbTelphone->clear();
    // The Yes answers the switch back to ordinary mode, so the next part starts from ordinary mode
    // with an empty list.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    sms->actSendSMSExecute();
    ASSERT_FALSE(sms->PersonalisedMode);
    grid->clearSelection();
    // With no selection N84 leaves the mode as it was, while MenuItem18 still switches to
    // personalised mode and adds no numbers.
    choose(imports->N84);
    EXPECT_FALSE(sms->PersonalisedMode);
    choose(imports->MenuItem18);
    EXPECT_TRUE(sms->PersonalisedMode);
    EXPECT_EQ(sms->lbTelphone->count(), 0);

    // The account's signature reaches the copies on both pages.
    sms->edtQianMing1->setText(QStringLiteral("新签名"));
    // Setting the account's signature on the SMS page updates both copies on the voice and
    // web-message tab at once.
    EXPECT_EQ(tab->bsSkinTabSheet29->bsSkinEdit13->text(), QStringLiteral("新签名"));
    EXPECT_EQ(tab->bsSkinEdit17->text(), QStringLiteral("新签名"));

    // The pictures are taken at a fixed size so runs compare; the second one shows the web-message
    // page of the voice tab.
    window.resize(1100, 700);
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet4")));
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_member_imports.png"));
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet27")));
    tab->showWebMessagePage();
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_web_list.png"));
}

TEST_F(VoiceAreaTest, PhrasesGoToTheVoicePageButSavedWebMessagesDoNot)
{
    // The first phrase starts with the <%网信%> marker, which this test's name treats as a saved web
    // message; the second is a plain phrase in the same folder.
    for (const char *text : {"<%网信%>：新品", "周末全场八折"}) {
        InsertRow(m_module->connMsgLib.database(), QStringLiteral("msgc"),
                  {{QStringLiteral("conn"), QString::fromUtf8(text)},
                   {QStringLiteral("DirInfo"), QStringLiteral("@常用短语")}});
    }
    TFmMain window;
    window.FormCreate();
    window.show();
    auto *phrases = window.findChild<QTableView *>(QStringLiteral("bsSkinDBGrid4"));
    auto *useInVoice = window.findChild<QAction *>(QStringLiteral("N98"));
    auto *tab = window.findChild<TVoiceWebTab *>();
    ASSERT_TRUE(phrases && useInVoice && tab);
    EXPECT_TRUE(useInVoice->isEnabled());
    // The template's own phrases come first; each test phrase is found by its text.
    ASSERT_EQ(m_module->SearchPhrases(QString(), QStringLiteral("新品")), 1);
    phrases->setCurrentIndex(phrases->model()->index(0, 0));
    // Kept so the check below can show that choosing the marked phrase does not switch pages.
    QWidget *before = window.bsSkinPageControl1->currentWidget();
    choose(useInVoice);
    EXPECT_TRUE(tab->bsSkinTabSheet29->Memo6->toPlainText().isEmpty());
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), before);
    // The plain phrase is copied into the voice memo, and both the outer tab and its voice sheet
    // come to the front.
    ASSERT_EQ(m_module->SearchPhrases(QString(), QStringLiteral("八折")), 1);
    phrases->setCurrentIndex(phrases->model()->index(0, 0));
    choose(useInVoice);
    EXPECT_EQ(tab->bsSkinTabSheet29->Memo6->toPlainText(), QStringLiteral("周末全场八折"));
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(QStringLiteral("bsSkinTabSheet27")));
    EXPECT_EQ(tab->pages->currentWidget(), tab->bsSkinTabSheet29);
}

TEST_F(VoiceAreaTest, HiddenNumbersDisableTheImports)
{
    // Appended before the window is created so FormCreate reads the option; the [system] section
    // and the xszl key are written as raw text.
    QFile system(Session.AppPath + QStringLiteral("system.ini"));
    ASSERT_TRUE(system.open(QIODevice::Append));
    system.write("[system]\nxszl=1\n");
    system.close();
    TFmMain window;
    window.FormCreate();
    window.show();
    auto *imports = window.findChild<TMemberNumberImports *>(QStringLiteral("MemberNumberImports"));
    ASSERT_NE(imports, nullptr);
    EXPECT_FALSE(imports->bsSkinMenuButton8->isEnabled());
    EXPECT_FALSE(imports->bsSkinMenuButton9->isEnabled());
}

TEST_F(VoiceAreaTest, SelectedMembersBecomeParticipantsAndListenersOnTheHiddenPage)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    auto *tab = window.findChild<TVoiceWebTab *>();
    auto *page = window.findChild<TConferencePage *>();
    auto *grid = window.findChild<QTableView *>(QStringLiteral("qryClientType"));
    ASSERT_TRUE(tab && page && grid);
    // The conference page sits in the tab widget with its tab hidden from the start.
    EXPECT_FALSE(tab->pages->isTabVisible(tab->pages->indexOf(page)));
    // Row 0 is the walk-in customer; the members follow in their order.
    select(grid, {3, 1, 2});

    // N91 writes the sj numbers into bsSkinMemo2 joined by ",\n", in selection order, and makes
    // the page current while its tab stays hidden.
    choose(window.findChild<QAction *>(QStringLiteral("N91")));
    EXPECT_EQ(page->bsSkinMemo2->toPlainText(),
              QStringLiteral("13500000003,\n13500000001,\n13500000002"));
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(),
              window.page(QStringLiteral("bsSkinTabSheet27")));
    EXPECT_EQ(tab->pages->currentWidget(), page);
    EXPECT_FALSE(tab->pages->isTabVisible(tab->pages->indexOf(page)));

    // N88 does the same with the sj2 field into bsSkinMemo3.
    choose(window.findChild<QAction *>(QStringLiteral("N88")));
    EXPECT_EQ(page->bsSkinMemo3->toPlainText(),
              QStringLiteral("13900000003,\n13900000001,\n13900000002"));
    // The two other items go to the same memos from the other field.
    ASSERT_NE(window.findChild<QAction *>(QStringLiteral("N93")), nullptr);
    // jj1 appends three more entries to the three already in bsSkinMemo3, which makes six lines.
    choose(window.findChild<QAction *>(QStringLiteral("jj1")));
    EXPECT_EQ(page->bsSkinMemo3->toPlainText().split(u'\n').size(), 6);

    // None selected: nothing changes.
    grid->clearSelection();
    // With nothing selected N93 leaves bsSkinMemo2 at the three lines it already held.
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
