/*
 * Turns a batch outcome into one toast, and gives the yyyymmdd day number that the send guards
 * compare against. The toast body is the lead, then up to four sections, one for each non-empty
 * part, joined by CRLF.
 */
#include "messaging/greetings/batch_outcome.h"

#include "core/main_window_services.h"
#include "platform/vcl/clock.h"

void ShowBatchToast(const QString &lead, const QString &sentHeader, const BatchOutcome &outcome)
{
    const QString separator = QStringLiteral("、");
    QStringList parts;
    if (!outcome.sent.isEmpty())
        parts << sentHeader + outcome.sent.join(separator);
    if (!outcome.refused.isEmpty())
        parts << QStringLiteral("发送失败：") + outcome.refused.join(separator);
    if (outcome.stopped())
        parts << QStringLiteral("数据库出错，发送已停止：") + outcome.stopError;
    if (!outcome.recordError.isEmpty())
        parts << QStringLiteral("发送记录未能保存：") + outcome.recordError;
    // The title looks only at accepted numbers, so a batch with two sent and three refused is
    // still titled "已发送".
    const QString title =
        outcome.sent.isEmpty() ? QStringLiteral("发送失败") : QStringLiteral("已发送");
    Services().ShowToast(title, lead + parts.join(QStringLiteral("\r\n")), 0);
}

int GuardDay()
{
    const QDate today = vcl::Today();
    // Month 12 and day 31 add 1231 to year*10000, so the digits read yyyymmdd and a later day
    // always gives a larger number.
    return today.year() * 10000 + today.month() * 100 + today.day();
}
