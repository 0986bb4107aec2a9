/*
 * Provides the online-update command and the newer-version text it shares: RunOnlineUpdate reads
 * UpdateVersionFile, compares the newest version found there with the running version through
 * CheckNewestVersion, and reports the outcome in one message box.
 */
#include "app/system_commands/update_command.h"

#include "app/system_options.h"
#include "data/timestamp.h"
#include "platform/updater/update_check.h"
#include "platform/vcl/dialogs.h"

QString NewerVersionText(const QString &version)
{
    return QStringLiteral("有新版本（%1），请安装新版本。").arg(version);
}

void RunOnlineUpdate()
{
    const QString source = ReadSystemValue(QStringLiteral("UpdateVersionFile"));
    const UpdateCheckResult result = CheckNewestVersion(source, GetAppVersionText());
    // An empty source and any error from the check give the same error box.
    if (source.isEmpty() || !result.error.isEmpty()) {
        vcl::MessageBox(QStringLiteral("找不到Update.dll，程序文件可能损坏，请重新安装程序。"),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    if (result.newerAvailable)
        vcl::MessageBox(NewerVersionText(result.newestVersion), vcl::CaptionNotice);
    else
        vcl::MessageBox(QStringLiteral("您当前使用的已是最新版本。"), vcl::CaptionNotice);
}
