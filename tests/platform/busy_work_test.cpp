#include "platform/vcl/busy_work.h"

#include <QApplication>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The work waits until the window's own thread has run a timer: it can only end while the
// events turn, and the timer sees the window disabled under the busy cursor.
TEST(BusyWork, RunsOffTheWindowsThreadWhileItsEventsTurnAndTheWindowTakesNoCommand)
{
    QPushButton window(QStringLiteral("导入"));
    window.show();
    QSemaphore timerRan;
    bool disabledMeanwhile = false;
    bool busyCursor = false;
    QTimer::singleShot(0, &window, [&] {
        disabledMeanwhile = !window.isEnabled();
        busyCursor = QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        timerRan.release();
    });
    QThread *workThread = nullptr;
    vcl::RunBusy(&window, [&] {
        workThread = QThread::currentThread();
        ASSERT_TRUE(timerRan.tryAcquire(1, 60000));
    });
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(BusyWork, ThrowsWhatTheWorkThrewAndLeavesADisabledWindowDisabled)
{
    QPushButton window;
    window.setEnabled(false);
    EXPECT_THROW(vcl::RunBusy(&window, [] { throw std::runtime_error("read"); }),
                 std::runtime_error);
    EXPECT_FALSE(window.isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
    bool ran = false;
    vcl::RunBusy(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
