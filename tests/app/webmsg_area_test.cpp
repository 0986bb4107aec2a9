/*
 * Saves the web-message page's title and body into the phrase library and imports phrases back
 * into it through menu item N97. The fixture attaches the SMS, phrases, voice and web-message
 * areas; choose fires a menu item in the event loop and waits until it returns, and findPhrase
 * narrows the phrase grid to a single match and makes it current. The one test walks the tab's
 * page visibility first, then the save, the two kinds of import and a stored page that cannot be
 * read, ending with a picture.
 */
#include "app/TFmMain.h"
#include "data/base64.h"
#include "data/sql_statement.h"
#include "messaging/phrases/TFmAddPharse.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/sms_page/sms_area.h"
#include "messaging/voice/TVoicePage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/voice_area.h"
#include "messaging/webmsg/TWebMessagePage.h"
#include "messaging/webmsg/TWebRecordsPage.h"
#include "messaging/webmsg/webmsg_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The web-message page as the program attaches it to the voice and web-message tab.
class WebMessageAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        AttachSmsArea();
        AttachPhrasesArea();
        AttachVoiceArea();
        AttachWebMessageArea();
    }

    static void choose(QAction *item)
    {
        bool handled = false;
        QTimer::singleShot(0, item, [item, &handled] {
            item->trigger();
            handled = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&handled] { return handled; }, HangGuardMilliseconds));
    }

    // Makes the phrase found by a piece of its text the grid's current one.
    void findPhrase(QTableView *grid, const QString &text)
    {
        // The search must find exactly one phrase, so row 0 of the grid is the phrase wanted.
        ASSERT_EQ(m_module->SearchPhrases(QString(), text), 1) << text.toStdString();
        grid->setCurrentIndex(grid->model()->index(0, 0));
    }
};

TEST_F(WebMessageAreaTest, SavedWebPhraseComesBackAndAPlainOneKeepsTheTitle)
{
    InsertRow(m_module->connMsgLib.database(), QStringLiteral("msgc"),
              {{QStringLiteral("conn"), QStringLiteral("周末全场八折")},
               {QStringLiteral("DirInfo"), QStringLiteral("@常用短语")}});
    TFmMain window;
    window.FormCreate();
    window.show();
    auto *tab = window.findChild<TVoiceWebTab *>();
    auto *page = window.findChild<TWebMessagePage *>();
    auto *records = window.findChild<TWebRecordsPage *>();
    auto *grid = window.findChild<QTableView *>(QStringLiteral("bsSkinDBGrid4"));
    auto *importWeb = window.findChild<QAction *>(QStringLiteral("N97"));
    auto *sendWeb = window.findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton19"));
    ASSERT_TRUE(tab && page && records && grid && importWeb && sendWeb);
    EXPECT_TRUE(importWeb->isEnabled());
    // The records tab shows at first, bsSkinXFormButton27 hides it, and the send button shows it
    // again while hiding the voice sheet and bringing sheet 30 forward.
    EXPECT_TRUE(tab->pages->isTabVisible(tab->pages->indexOf(records)));
    QueuedClick(tab->bsSkinXFormButton27);
    EXPECT_FALSE(tab->pages->isTabVisible(tab->pages->indexOf(records)));
    QueuedClick(sendWeb);
    EXPECT_TRUE(tab->pages->isTabVisible(tab->pages->indexOf(records)));
    EXPECT_FALSE(tab->pages->isTabVisible(tab->pages->indexOf(tab->bsSkinTabSheet29)));
    EXPECT_EQ(tab->pages->currentWidget(), tab->bsSkinTabSheet30);

    // Markup and an ampersand, so the import shows whether the body comes back exactly as saved.
    const QString html = QStringLiteral("<p>春季<b>新品</b> & 好礼</p>");
    page->Memo7->setPlainText(QStringLiteral("春季新品"));
    page->Memo9->setPlainText(html);
    // The handler runs when the save opens the phrase form: the memo is disabled there, the "生日祝福"
    // category is picked from the tree, and the save button's result is returned.
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = qobject_cast<TFmAddPharse *>(dialog);
        EXPECT_FALSE(form->bsSkinDBMemo1->isEnabled());
        form->show();
        const QList<QTreeWidgetItem *> found =
            form->tvPharseType->findItems(QStringLiteral("生日祝福"),
                                          Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty());
        form->tvPharseType->setCurrentItem(found.value(0));
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        return form->result();
    });
    // Both memos are cleared after saving, so the import below can only refill them from the
    // library.
    QueuedClick(page->bsSkinButton161);
    page->Memo7->clear();
    page->Memo9->clear();

    findPhrase(grid, QStringLiteral("春季新品"));
    choose(importWeb);
    EXPECT_EQ(page->Memo7->toPlainText(), QStringLiteral("春季新品"));
    EXPECT_EQ(page->Memo9->toPlainText(), html);
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(QStringLiteral("bsSkinTabSheet27")));

    // A plain phrase replaces only the body; the title from the saved page stays.
    findPhrase(grid, QStringLiteral("八折"));
    choose(importWeb);
    EXPECT_EQ(page->Memo7->toPlainText(), QStringLiteral("春季新品"));
    EXPECT_EQ(page->Memo9->toPlainText(), QStringLiteral("周末全场八折"));

    // A damaged stored page is named, and nothing on the page changes.
    InsertRow(m_module->connMsgLib.database(), QStringLiteral("msgc"),
              {{QStringLiteral("conn"), QStringLiteral("<%网信%>：坏页")},
               {QStringLiteral("conn2"), QStringLiteral("abc")},
               {QStringLiteral("DirInfo"), QStringLiteral("@常用短语")}});
    findPhrase(grid, QStringLiteral("坏页"));
    choose(importWeb);
    // The damage is reported by a message, and the body keeps the previous phrase.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存的网信内容已损坏，无法读取。"));
    EXPECT_EQ(page->Memo9->toPlainText(), QStringLiteral("周末全场八折"));

    window.resize(1100, 700);
    QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_web_message.png"));
}

} // namespace
