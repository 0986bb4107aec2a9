/*
 * Ends the process. A replaceable handler can take over the ending entirely. Otherwise the real
 * end runs the cleanup if one is set, flushes every C stream and calls _Exit(0), which skips
 * static destructors and atexit routines. Before that, both public endings roll back open
 * transactions on five connections, close the voice boxes and then the databases, and failures in
 * these steps are only printed to stderr. EndWithoutQuestions also runs the scheduled backup on a
 * detached thread, bounded by a limit. The handler, the cleanup and the limit are function-local
 * statics changed through setters.
 */
#include "app/process_end.h"

#include "core/backup_schedule.h"
#include "core/main_window_services.h"
#include "core/session.h"
#include "data/backup_abandonment.h"
#include "data/database_backup.h"
#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"

#include <QDebug>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <thread>

namespace {

// A function-local static is built on first use, so a setter called from another file's static
// initializer still finds it ready.
std::function<void()> &handler()
{
    static std::function<void()> current;
    return current;
}

std::function<void()> &cleanup()
{
    static std::function<void()> current;
    return current;
}

void reportError(const char *step, const char *text)
{
    std::fprintf(stderr, "telvoro: %s: %s\n", step, text);
}

void rollBackOpenWork()
{
    // Without the data module there is nothing open to roll back.
    if (!dmSMS)
        return;
    for (TConnection *connection : {&dmSMS->connClient, &dmSMS->connWX, &dmSMS->connMsgLib,
                                    &dmSMS->connHoliday, &dmSMS->connClientqy}) {
        if (!connection->inTransaction())
            continue;
        // A failing rollback is reported, and the remaining connections are still tried.
        try {
            connection->rollback();
        } catch (const DatabaseError &error) {
            reportError("rollback", qPrintable(error.message()));
        }
    }
}

void closeDatabases()
{
    if (!dmSMS)
        return;
    try {
        dmSMS->CloseDatabases();
    } catch (const std::exception &error) {
        reportError("closing the databases", error.what());
    }
}

// How long the end waits for its backup.
constexpr std::chrono::milliseconds UsualBackupLimit{20000};

std::chrono::milliseconds &backupLimit()
{
    static std::chrono::milliseconds current = UsualBackupLimit;
    return current;
}

// The backup that leaving would make today, without questions. It runs on a thread of its own
// so that the end waits for it at most the limit (a shutdown does not wait for ever); a backup
// still running then is given up, its partial file removed, before the process ends.
void backUpBySchedule()
{
    // Nothing is backed up without an SMS account or on a day the schedule does not name.
    if (Session.SmsAccount.isEmpty() || !BackupSchedule.IsBackupDay(vcl::Today()))
        return;
    // The promise and the abandonment flag are shared with the thread, so it can still use them
    // after this function has returned.
    auto outcome = std::make_shared<std::promise<QString>>();
    auto abandonment = std::make_shared<database_backup::BackupAbandonment>();
    std::future<QString> failure = outcome->get_future();
    std::thread([outcome, abandonment] {
        try {
            database_backup::BackupDatabase(abandonment.get());
            outcome->set_value(QString());
        } catch (const DatabaseError &error) {
            outcome->set_value(error.message());
        } catch (const std::exception &error) {
            outcome->set_value(QString::fromLocal8Bit(error.what()));
        }
    }).detach();
    const std::chrono::milliseconds limit = backupLimit();
    // The limit is 20000 ms unless a test changed it.
    if (failure.wait_for(limit) != std::future_status::ready) {
        // Marks the running backup as abandoned through the shared object, and then stops waiting
        // for it.
        abandonment->abandon();
        qWarning().noquote()
            << QStringLiteral("数据库备份失败：%1 秒内没有完成，程序不再等待。")
                   .arg(QString::number(double(limit.count()) / 1000.0));
        return;
    }
    const QString text = failure.get();
    if (!text.isEmpty())
        qWarning().noquote() << QStringLiteral("数据库备份失败：") + text;
}

} // namespace

void EndProcessNow()
{
    // A set handler replaces the whole end, including the cleanup.
    if (handler()) {
        handler()();
        return;
    }
    if (cleanup())
        cleanup()();
    // _Exit does not flush stdio, so buffered output would otherwise be lost.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setProcessEndHandler(std::function<void()> replacement)
{
    handler() = std::move(replacement);
}

void setProcessEndCleanup(std::function<void()> replacement)
{
    cleanup() = std::move(replacement);
}

void setEndBackupLimit(std::chrono::milliseconds limit)
{
    // Zero or a negative limit restores the usual 20000 ms.
    backupLimit() = limit.count() > 0 ? limit : UsualBackupLimit;
}

namespace {

void closeEverything()
{
    // Transactions are rolled back before the databases are closed, so closing never meets open
    // work.
    rollBackOpenWork();
    try {
        Services().CloseVoiceBoxes();
    } catch (const std::exception &error) {
        reportError("closing the voice boxes", error.what());
    }
    closeDatabases();
}

} // namespace

void EndWithoutQuestions()
{
    closeEverything();
    // The backup runs only after everything is closed.
    backUpBySchedule();
    EndProcessNow();
}

void EndAfterLeaving()
{
    closeEverything();
    EndProcessNow();
}
