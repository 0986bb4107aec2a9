/*
 * Checks, on the fixture's 1366×768 screen with no desktop panel, that the main window and its
 * pages fit the screen and that a query on the voice or web record pages neither widens the window
 * nor gives its page a scroll bar. Each test starts from the window the fixture has already built
 * and shown. `bringForward` puts a page in front, and `unreachableButtons` scrolls each visible
 * button into view and then lists those still not whole on the screen. On the record pages, the
 * steps always run in one order: the sheet is brought forward, `bsSkinXFormButton27` is clicked,
 * the record page is brought forward, and only then is its query button clicked.
 */
#include "messaging/voice/TVoiceRecordsPage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/webmsg/TWebRecordsPage.h"
#include "platform/vcl/screen_room.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>

#include <string>

namespace {

TEST_F(SmallScreenTest, EveryCommandOfEveryPageCanBeReached)
{
    // The frame geometry includes the window's frame, so this checks the whole window, not only
    // its client area, against the screen's available area.
    EXPECT_TRUE(screenArea().contains(m_window->frameGeometry()))
        << m_window->frameGeometry().width() << "×" << m_window->frameGeometry().height();
    // If the layouts' minimum size were larger than the area, the window could not shrink to fit
    // it, whatever its current size.
    EXPECT_LE(m_window->minimumSizeHint().width(), screenArea().width());
    EXPECT_LE(m_window->minimumSizeHint().height(), screenArea().height());
    EXPECT_TRUE(m_window->statusBar()->isVisible());
    EXPECT_TRUE(screenArea().contains(QRect(
        m_window->statusBar()->mapToGlobal(QPoint(0, 0)), m_window->statusBar()->size())));

    // This covers every stack, the pages of tab widgets too; each page comes to the front in turn,
    // so only its own visible buttons are checked.
    for (QStackedWidget *stack : m_window->findChildren<QStackedWidget *>()) {
        for (int index = 0; index < stack->count(); ++index) {
            QWidget *page = stack->widget(index);
            bringForward(page);
            // A page can stay hidden even in front, for example when a stack above it is hidden;
            // such pages are skipped, not counted as failures.
            if (!page->isVisible())
                continue;
            SCOPED_TRACE(page->objectName().toStdString());
            const QStringList unreachable = unreachableButtons(*page);
            EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
        }
    }
    // The first sheet is put back in front so the saved picture shows the window as it opens.
    bringForward(m_window->page(QStringLiteral("bsSkinTabSheet1")));
    QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_1366x768.png"));
}

TEST_F(SmallScreenTest, TheVoiceRecordsCountDoesNotWidenTheWindow)
{
    auto *voiceWeb = m_window->findChild<TVoiceWebTab *>();
    auto *records = m_window->findChild<TVoiceRecordsPage *>();
    ASSERT_NE(voiceWeb, nullptr);
    ASSERT_NE(records, nullptr);
    bringForward(m_window->page(QStringLiteral("bsSkinTabSheet27")));
    QueuedClick(voiceWeb->bsSkinXFormButton27);
    bringForward(records);
    // The geometry is taken after the records page is shown but before the query. An unequal frame
    // afterwards can then only come from the query and its count text.
    const QRect before = m_window->frameGeometry();
    QueuedClick(records->findChild<QPushButton *>(QStringLiteral("bsSkinButton168")));
    QCoreApplication::processEvents();
    auto *count = records->findChild<QLabel *>(QStringLiteral("bsSkinStdLabel75"));
    ASSERT_NE(count, nullptr);
    // Only the start is compared, so anything the label adds after the first sentence does not
    // matter.
    EXPECT_TRUE(count->text().startsWith(QStringLiteral("共发送 0  批语音短信。")))
        << count->text().toStdString();
    EXPECT_EQ(m_window->frameGeometry(), before);
    EXPECT_TRUE(screenArea().contains(m_window->frameGeometry()));
    const QStringList unreachable =
        unreachableButtons(*m_window->page(QStringLiteral("bsSkinTabSheet27")));
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
    auto *simulatedCall = m_window->findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(simulatedCall, nullptr);
    // The buttons around `SpeedButton3` are checked within its own parent, whichever sheet holds
    // it.
    EXPECT_TRUE(unreachableButtons(*simulatedCall->parentWidget()).isEmpty());
    QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/voice_records_1366x768.png"));
}

} // namespace

namespace {

// After a query the count reads as one or two whole lines, and the page fits its tab without a
// scroll bar.
TEST_F(SmallScreenTest, TheVoiceRecordsCountReadsWholeWithoutAPageScrollBar)
{
    auto *voiceWeb = m_window->findChild<TVoiceWebTab *>();
    auto *records = m_window->findChild<TVoiceRecordsPage *>();
    ASSERT_NE(voiceWeb, nullptr);
    ASSERT_NE(records, nullptr);
    QWidget *sheet = m_window->page(QStringLiteral("bsSkinTabSheet27"));
    bringForward(sheet);
    QueuedClick(voiceWeb->bsSkinXFormButton27);
    bringForward(records);
    QueuedClick(records->bsSkinButton168);
    QCoreApplication::processEvents();
    QLabel *count = records->bsSkinStdLabel75;
    ASSERT_TRUE(count->text().startsWith(QStringLiteral("共发送 0  批语音短信。")))
        << count->text().toStdString();
    const int lineHeight = count->fontMetrics().lineSpacing();
    // The height the label needs at its current text width. With a 17 px line spacing it may be at
    // most 34 px, so at most two lines.
    const int wrapped = count->heightForWidth(count->contentsRect().width());
    EXPECT_LE(wrapped, 2 * lineHeight) << count->contentsRect().width() << " px wide";
    EXPECT_GE(count->height(), wrapped);
    // The visible region equals the whole rectangle only when nothing clips or covers any part of
    // the label.
    EXPECT_EQ(count->visibleRegion().boundingRect(), count->rect());
    auto *scroller = sheet->findChild<QScrollArea *>(QStringLiteral("bsSkinTabSheet27Scroller"));
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible())
        << scroller->verticalScrollBar()->maximum() << " px to scroll";
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible())
        << scroller->horizontalScrollBar()->maximum() << " px to scroll";
    savePicture(*m_window, QStringLiteral("voice_records_count_1366x768.png"));
}

// 查询 on either record page leaves the page as it was: no page scroll bar, the grid whole in
// view, maximised on the whole screen, maximised under a desktop panel and a title bar, and at
// the size the window keeps where no window manager maximises it.
TEST_F(SmallScreenTest, QueryGivesTheRecordPagesNoScrollBar)
{
    auto *voiceWeb = m_window->findChild<TVoiceWebTab *>();
    auto *voice = m_window->findChild<TVoiceRecordsPage *>();
    auto *web = m_window->findChild<TWebRecordsPage *>();
    ASSERT_NE(voiceWeb, nullptr);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(web, nullptr);
    QWidget *sheet = m_window->page(QStringLiteral("bsSkinTabSheet27"));
    auto *scroller = sheet->findChild<QScrollArea *>(QStringLiteral("bsSkinTabSheet27Scroller"));
    ASSERT_NE(scroller, nullptr);
    // With no panels this is the whole 1366×768 screen. The second size takes off a 40 px panel
    // and a 30 px title bar, giving 1366×698.
    const QSize whole = screenArea().size();
    const struct {
        const char *window;
        QSize size;
    } windows[] = {
        {"maximised", whole},
        {"under a panel", whole - QSize(0, 40 + 30)},
        {"without a window manager", RoomOnScreen(*m_window)},
    };
    const struct {
        QWidget *page;
        QPushButton *query;
        QTableView *grid;
    } pages[] = {{voice, voice->bsSkinButton168, voice->bsSkinDBGrid18},
                 {web, web->bsSkinButton205, web->bsSkinDBGrid25}};
    bringForward(sheet);
    QueuedClick(voiceWeb->bsSkinXFormButton27);
    for (const auto &window : windows) {
        // The state is cleared first, because a maximised window would not take the size given by
        // `resize`.
        m_window->setWindowState(Qt::WindowNoState);
        m_window->resize(window.size);
        for (const auto &row : pages) {
            SCOPED_TRACE(std::string(window.window) + " " + row.page->objectName().toStdString());
            // A record page's tab may be hidden, so it is shown before its page is brought
            // forward.
            voiceWeb->pages->setTabVisible(voiceWeb->pages->indexOf(row.page), true);
            bringForward(row.page);
            // The page must start without scrolling, so any scroll range found after the click
            // comes from the query.
            ASSERT_EQ(scroller->verticalScrollBar()->maximum(), 0);
            QueuedClick(row.query);
            QCoreApplication::processEvents();
            EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
            // The grid is mapped into the viewport's coordinates, so its bottom can be compared
            // with the viewport's bottom.
            const QRect grid(row.grid->mapTo(scroller->viewport(), QPoint(0, 0)),
                             row.grid->size());
            EXPECT_LE(grid.bottom(), scroller->viewport()->rect().bottom());
        }
    }
    savePicture(*m_window, QStringLiteral("web_records_after_query_1366x768.png"));
}

// Where no window manager maximizes the window (a bare X session), it keeps the size it had
// before: that size lies within the screen's available area too.
TEST_F(SmallScreenTest, UnmaximizedTheWindowStillFitsTheScreen)
{
    // The fixture's `ShowOnScreen` leaves the window maximised, so this test starts from that
    // state.
    ASSERT_TRUE(m_window->isMaximized());
    // As if the maximize had never applied.
    m_window->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    const QRect frame = m_window->frameGeometry();
    EXPECT_TRUE(screenArea().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    // Nearly the whole area: room for a frame is all it leaves.
    EXPECT_GE(m_window->width(), screenArea().width() - 16);
    // The window may take up to 16 px less width and 48 px less height than the area. On 1366×768
    // that is at least 1350×720.
    EXPECT_GE(m_window->height(), screenArea().height() - 48);
    const QStringList unreachable =
        unreachableButtons(*m_window->page(QStringLiteral("bsSkinTabSheet1")));
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
    savePicture(*m_window, QStringLiteral("main_window_unmaximized_1366x768.png"));
}

} // namespace
