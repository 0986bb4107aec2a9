/*
 * Runs the exit prompt and the backups taken on leaving, installs that as the main window's close
 * entry, and shows the backup dialog when the operator has the right.
 */
#include "app/exit_sequence.h"

#include "app/Tdatabakform.h"
#include "app/Texitos.h"
#include "app/rights.h"
#include "core/backup_schedule.h"
#include "core/main_window_services.h"
#include "data/database_backup.h"
#include "data/database_error.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"

#include <QCoreApplication>
#include <QPushButton>

#include <exception>

namespace {

// A backup on the way out: a failure is said and the exit goes on.
void backUpOnExit()
{
    try {
        database_backup::BackupDatabase();
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("数据库备份失败：") + error.message());
    }
}

} // namespace

bool RunExitSequence(QWidget &window)
{
    {
        // The prompt lives only in this block, so it is gone before the closing steps run.
        Texitos prompt(&window);
        const int mode = BackupSchedule.dbfs;
        // The hand backup is offered only when the stored mode is outside 0 to 2, for example 3
        // (默认手动备份) or -1 when none was saved.
        prompt.btnBackupAndExit->setVisible(mode < 0 || mode > 2);
        const int result = vcl::ShowModal(&prompt);
        if (result == Texitos::CancelExit)
            return false;
        if (result == Texitos::BackupAndExit)
            backUpOnExit();
    }
    // Nothing below may keep the program from closing.
    try {
        Services().CloseVoiceBoxes();
    } catch (const std::exception &error) {
        vcl::ShowError(QString::fromLocal8Bit(error.what()));
    }
    if (BackupSchedule.IsBackupDay(vcl::Today()))
        backUpOnExit();
    return true;
}

void AttachExitSequence()
{
    Services().FormCloseQuery = RunExitSequence;
}

void EndLoopsOnLeaving()
{
    const auto formCloseQuery = Services().FormCloseQuery;
    // The entry in place at this call is captured, so this must run after AttachExitSequence; a
    // refused close returns false without ending any loop.
    Services().FormCloseQuery = [formCloseQuery](QWidget &window) {
        if (!formCloseQuery(window))
            return false;
        QCoreApplication::exit(0);
        return true;
    };
}

void ShowBackupDialog(QWidget &parent)
{
    if (!CheckRight(Right::DatabaseBackup,
                    QStringLiteral("您没有权限管理数据备份设置，请联系管理。")))
        return;
    Tdatabakform dialog(&parent);
    dialog.FormShow();
    if (vcl::ShowModal(&dialog) == Tdatabakform::BackedUp)
        vcl::MessageBox(QStringLiteral("数据库备份成功。"), vcl::CaptionNotice);
}
