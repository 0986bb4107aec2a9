#include "platform/vcl/busy_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <exception>
#include <memory>

namespace vcl {

void RunBusy(QWidget *window, const std::function<void()> &work)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        work();
        return;
    }
    const QPointer<QWidget> guarded(window);
    const bool enabled = window && window->isEnabled();
    if (enabled)
        window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    // What the work throws is thrown here, on the caller's thread.
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // Queued to this thread: the loop below is running when it quits.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    QApplication::restoreOverrideCursor();
    if (enabled && guarded)
        guarded->setEnabled(true);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vcl
