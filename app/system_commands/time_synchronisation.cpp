/*
 * Runs the manual time correction. It reads the time server from the system addresses, queries it
 * once over RFC 868 with the local time as reference, and shows the server time, the local time
 * and their difference. After the user's Yes it hands the server time, advanced by however long
 * the question stayed open, to the clock setter. Each failure ends the command with a message box
 * giving the reason.
 */
#include "app/system_commands/time_synchronisation.h"

#include "app/system_commands/system_addresses.h"
#include "platform/timesync/clock_setter.h"
#include "platform/timesync/rfc868_client.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"

#include <QElapsedTimer>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Positive means the server is ahead: local 10:00:00 and server 10:00:05 give 5 and "慢 5 秒", while
// -3 gives "快 3 秒".
QString differenceText(qint64 seconds)
{
    if (seconds == 0)
        return QStringLiteral("本机时间与服务器时间一致。");
    return seconds > 0 ? QStringLiteral("本机时间比服务器慢 %1 秒。").arg(seconds)
                       : QStringLiteral("本机时间比服务器快 %1 秒。").arg(-seconds);
}

} // namespace

void SynchroniseSystemTime()
{
    const SystemAddresses addresses = ReadSystemAddresses();
    if (addresses.TimeServer.isEmpty()) {
        vcl::MessageBox(
            QStringLiteral("系统时间校正失败：没有设置时间服务器（system.ini 的 TimeServer）。"));
        return;
    }
    const QDateTime local = vcl::Now();
    const Rfc868Answer answer =
        QueryRfc868Time(addresses.TimeServer, static_cast<quint16>(addresses.TimeServerPort),
                        TimeQueryTimeoutMilliseconds, local);
    if (!answer.ok) {
        vcl::MessageBox(QStringLiteral("系统时间校正失败，请稍后在试!\n") + answer.error);
        return;
    }
    // The clock is set to the server's time plus however long the question stayed open.
    QElapsedTimer sinceAnswer;
    // Started before the question is shown, so the user's reading time counts: a Yes after 4 s
    // sets the server time plus about 4000 ms.
    sinceAnswer.start();
    // Local time is used only for the text; the clock is set from the unconverted serverTime.
    const QDateTime serverLocal = answer.serverTime.toLocalTime();
    const QString question = QStringLiteral("时间服务器的时间：%1\n本机时间：%2\n")
                                 .arg(serverLocal.toString(TimeFormat), local.toString(TimeFormat))
                             + differenceText(local.secsTo(serverLocal))
                             + QStringLiteral("\n是否把本机时间校正为服务器的时间？");
    if (vcl::MessageBox(question, vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    QString reason;
    if (!clockSetter().SetLocalClock(answer.serverTime.addMSecs(sinceAnswer.elapsed()), &reason)) {
        vcl::MessageBox(QStringLiteral("系统时间校正失败：") + reason, vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    vcl::MessageBox(QStringLiteral("系统时间校正成功!"));
}
