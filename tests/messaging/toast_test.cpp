/*
 * Tests the slide-in notices, first through the pure placement functions and then with real toasts
 * driven by hand. A toast starts below the work area at the right of the full screen, and its
 * slide timer lifts it 10 px a tick to a resting line set by its slot. After that an auto-close
 * timer of 5000 ms runs. Closing deletes the toast later and lowers the shared alert count. The
 * fixture calls the timer handlers directly and flushes deferred deletes, so no test waits on real
 * time.
 */
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "messaging/toast/TFmTextAlert.h"
#include "messaging/toast/toast_placement.h"
#include "tests/support/home_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QRect Screen(0, 0, 1920, 1080);
// A task bar of 40 px at the bottom.
const QRect WorkArea(0, 0, 1920, 1040);

struct PlacementCase {
    const char *name;
    QRect workArea;
    QPoint start;
};

TEST(ToastPlacement, StartsBelowTheWorkAreaAtTheRightOfTheFullScreen)
{
    // x is the screen's right edge less the width 272 and 5 px, wherever the task bar is. y is 20
    // px below the work area's bottom, so 1040 + 20 = 1060 or 1080 + 20 = 1100.
    const PlacementCase cases[] = {
        {"task bar at the bottom", QRect(0, 0, 1920, 1040), QPoint(1920 - 272 - 5, 1060)},
        {"task bar at the right", QRect(0, 0, 1860, 1080), QPoint(1920 - 272 - 5, 1100)},
        {"task bar at the left", QRect(60, 0, 1860, 1080), QPoint(1920 - 272 - 5, 1100)},
    };
    for (const PlacementCase &entry : cases) {
        EXPECT_EQ(toast_placement::StartPosition(Screen, entry.workArea, QSize(272, 165)),
                  entry.start)
            << entry.name;
    }
}

TEST(ToastPlacement, SlidesTenPixelsATickUntilItsBottomReachesTheLine)
{
    // The line is the work area's bottom less 10, raised one toast height for each slot above the
    // first, so slot 3 gives 1030 − 2 × 165 = 700.
    EXPECT_EQ(toast_placement::RestingLine(WorkArea, 1, 165), 1030);
    EXPECT_EQ(toast_placement::RestingLine(WorkArea, 3, 165), 1030 - 330);
    EXPECT_EQ(toast_placement::NextTop(1060, 165, 1030), 1050);
    // Bottom exactly on the line, and one pixel above: at rest.
    EXPECT_EQ(toast_placement::NextTop(865, 165, 1030), std::nullopt);
    EXPECT_EQ(toast_placement::NextTop(864, 165, 1030), std::nullopt);
    // Only a bottom below the line moves. 866 + 165 = 1031 > 1030, so the top rises 10 to 856, and
    // a toast can come to rest with its bottom up to 9 px above the line.
    EXPECT_EQ(toast_placement::NextTop(866, 165, 1030), 856);
}

class ToastTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        m_owner = std::make_unique<QWidget>();
        // Counts runs of the received-messages action so the tests can tell which clicks open it.
        Services().ReceiveSms = [this] { ++m_receiveSmsRuns; };
    }

    void TearDown() override
    {
        m_owner.reset();
        HomeFixture::TearDown();
    }

    TFmTextAlert *showToast(const QString &text, int tag = 0)
    {
        ShowTextAlert(m_owner.get(), QStringLiteral("已发送"), text, tag);
        FmTextAlert->setScreenAreas(Screen, WorkArea);
        // Placed again in the areas the test gives.
        FmTextAlert->hide();
        FmTextAlert->show();
        // FmTextAlert is read right after the show, so each call returns the toast it just made.
        return FmTextAlert;
    }

    // Drives the slide until the toast rests; the number of ticks it took.
    static int slideToRest(TFmTextAlert *toast)
    {
        int ticks = 0;
        // The 1000-tick cap turns an animation that never stops into a failed expectation instead
        // of a hang.
        while (toast->tmrAnimate->isActive() && ticks < 1000) {
            toast->tmrAnimateTimer();
            ++ticks;
        }
        return ticks;
    }

    static void deleteClosed()
    {
        // Closed toasts are freed through deferred deletes, which only run when posted events are
        // processed. The QPointer checks rely on this flush.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> m_owner;
    int m_receiveSmsRuns = 0;
};

TEST_F(ToastTest, ThreeToastsRestOneAboveTheOther)
{
    TFmTextAlert *toasts[] = {showToast(QStringLiteral("一")), showToast(QStringLiteral("二")),
                              showToast(QStringLiteral("三"))};
    for (int index = 0; index < 3; ++index) {
        TFmTextAlert *toast = toasts[index];
        EXPECT_EQ(toast->AlertSlot(), index + 1);
        EXPECT_EQ(toast->size(), QSize(272, 165));
        EXPECT_EQ(toast->pos(), QPoint(1920 - 272 - 5, 1060));
        // Each toast slides on its own: all three start at the same point, and only their slots
        // give them different lines.
        EXPECT_GT(slideToRest(toast), 0);
        EXPECT_FALSE(toast->tmrAnimate->isActive());
        EXPECT_TRUE(toast->tmrAutoClose->isActive());
        EXPECT_EQ(toast->tmrAutoClose->interval(), 5000);
        // Slot 1's bottom 10 to 19 px above the work area's, each next one a toast higher.
        const int bottom = toast->y() + toast->height();
        const int line = 1040 - 10 - index * 165;
        EXPECT_LE(bottom, line) << index;
        EXPECT_GE(bottom, line - 9) << index;
        EXPECT_EQ(toast->x(), 1920 - 272 - 5);
    }
    EXPECT_EQ(MainWindowState.TextAlertCount, 3);

    QPointer<TFmTextAlert> first = toasts[0];
    // Calling the auto-close handler directly stands in for waiting out its 5000 ms.
    first->tmrAutoCloseTimer();
    deleteClosed();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(MainWindowState.TextAlertCount, 2);
}

TEST_F(ToastTest, ANewToastTakesTheCountPlusOneAsItsSlotAfterAnotherClosed)
{
    QPointer<TFmTextAlert> a = showToast(QStringLiteral("A"));
    QPointer<TFmTextAlert> b = showToast(QStringLiteral("B"));
    slideToRest(a);
    slideToRest(b);
    a->close();
    deleteClosed();
    ASSERT_TRUE(a.isNull());

    TFmTextAlert *c = showToast(QStringLiteral("C"));
    // The slot is the count plus one, not the first free slot. With A closed the count is 1, so C
    // takes 2, which is B's slot.
    EXPECT_EQ(c->AlertSlot(), 2);
    slideToRest(c);
    // Over B, in B's place, until B closes.
    EXPECT_EQ(c->geometry(), b->geometry());
    EXPECT_EQ(b->AlertSlot(), 2);
}

TEST_F(ToastTest, CloseButtonDuringTheSlideFreesTheToastWithoutAutoClose)
{
    QPointer<TFmTextAlert> toast = showToast(QStringLiteral("正在滑动"));
    // Two ticks leave the toast mid-slide, so the close must also stop the slide timer.
    toast->tmrAnimateTimer();
    toast->tmrAnimateTimer();
    ASSERT_TRUE(toast->tmrAnimate->isActive());
    QTest::mouseClick(toast->bsSkinButton1, Qt::LeftButton);
    ASSERT_FALSE(toast.isNull());
    EXPECT_FALSE(toast->isVisible());
    EXPECT_FALSE(toast->tmrAnimate->isActive());
    EXPECT_FALSE(toast->tmrAutoClose->isActive());
    deleteClosed();
    EXPECT_TRUE(toast.isNull());
    EXPECT_EQ(MainWindowState.TextAlertCount, 0);
}

TEST_F(ToastTest, OnlyAReceivedMessageNoticeOpensTheReceivedMessagesOnClick)
{
    TFmTextAlert *plain = showToast(QStringLiteral("已发送至：13800138000"), 0);
    // Tag 0 is a plain notice and tag 1 a received-message notice. Only clicking the text of a tag
    // 1 notice opens the received messages.
    QTest::mouseClick(plain->lblAlert, Qt::LeftButton);
    EXPECT_EQ(m_receiveSmsRuns, 0);

    TFmTextAlert *received = showToast(QStringLiteral("您有2条新信息"), 1);
    QTest::mouseClick(received->lblAlert, Qt::LeftButton);
    EXPECT_EQ(m_receiveSmsRuns, 1);
    // The title is for dragging, never for opening.
    QTest::mouseClick(received->lblTitle, Qt::LeftButton);
    EXPECT_EQ(m_receiveSmsRuns, 1);
}

TEST_F(ToastTest, DraggingTheTitleMovesTheToast)
{
    TFmTextAlert *toast = showToast(QStringLiteral("拖动"));
    slideToRest(toast);
    const QPoint start = toast->pos();
    const QPoint grip = toast->lblTitle->mapToGlobal(QPoint(20, 8));
    auto send = [](QWidget *target, QEvent::Type type, const QPoint &global,
                   Qt::MouseButtons held) {
        // Events go straight to the title label through sendEvent, so the press, move and release
        // are handled in order.
        QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    // The offscreen platform cannot move windows itself, so the toast follows the mouse.
    send(toast->lblTitle, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    send(toast->lblTitle, QEvent::MouseMove, grip + QPoint(-30, -40), Qt::LeftButton);
    send(toast->lblTitle, QEvent::MouseButtonRelease, grip + QPoint(-30, -40), Qt::NoButton);
    // The toast moves by the mouse's delta (−30, −40), and the drag never counts as a click that
    // opens messages.
    EXPECT_EQ(toast->pos(), start + QPoint(-30, -40));
    EXPECT_EQ(m_receiveSmsRuns, 0);
}

TEST_F(ToastTest, LooksLikeANotice)
{
    TFmTextAlert *toast =
        showToast(QStringLiteral("尊敬的张三，您于2026年12月12日消费100元，卡内余额50元，"
                                 "欢迎再次光临！【提醒】\r\n\r\n短信已发送至：13800138000"));
    EXPECT_EQ(toast->lblTitle->text(), QStringLiteral("已发送"));
    // The "\r" of each "\r\n" is taken out of the label text.
    EXPECT_FALSE(toast->lblAlert->text().contains(u'\r'));
    EXPECT_EQ(toast->lblAlert->geometry(), QRect(18, 14, 230, 119));
    EXPECT_EQ(toast->bsSkinButton1->text(), QStringLiteral("X"));
    EXPECT_TRUE(toast->bsSkinButton1->isVisible());
    // The close button sits in the top right corner, 25 px wide and one pixel down.
    EXPECT_EQ(toast->bsSkinButton1->geometry(), QRect(272 - 25, 1, 25, 24));
    EXPECT_TRUE(toast->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(toast->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(toast->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/toast.png")));
}

} // namespace
