/*
 * Runs the day's member-date check. It counts today's dates once, writes each hint onto the panel
 * and fires the matching notice and greeting senders. If no greeting stopped, it then raises the
 * alert window and its sound as SmsConfig asks. Hints are written even when the hour skips their
 * senders. A second entry point shows the reminder after a long gap since the last send.
 */
#include "messaging/greetings/day_alert_check.h"

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/session.h"
#include "core/sms_config.h"
#include "messaging/greetings/day_counts.h"
#include "messaging/greetings/greeting_senders.h"
#include "messaging/greetings/TFmDayAlert.h"
#include "messaging/greetings/TNoticeHintPanel.h"
#include "platform/sound/wave_sound.h"
#include "platform/vcl/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

// A relative sound file lies in the program folder.
QString soundFilePath(const QString &fileName)
{
    if (fileName.isEmpty() || QDir::isAbsolutePath(fileName))
        return fileName;
    return Session.AppPath + fileName;
}

// Sends the day's batches in the order of the hints; false when a greeting stopped the check.
bool runSenders(TNoticeHintPanel &hints, const DayCounts &counts)
{
    // The hour is read once, so a check that runs across 8:00 keeps the decision made at its
    // start.
    const bool fromEight = vcl::Now().time().hour() >= 8;

    hints.lblBirthdayHint->setText(BirthdayHint(counts.birthdays));
    if (counts.birthdays > 0) {
        // The birthday notice and greeting go out at any hour. Notices return nothing, so only a
        // greeting can end the check.
        AutoSendBirthdayNotice();
        if (!AutoSendBirthdayGreeting())
            return false;
    }
    hints.lblHolidayHint->setText(HolidayHint(counts.holidays));
    hints.lblJiFen->setText(PointsHint(counts.points));
    // Points have a notice but no greeting, so this step never ends the check.
    if (counts.points > 0 && fromEight)
        AutoSendPointsNotice();

    hints.lblCustomDate->setText(EventHint(CustomDateEvent, counts.customDate));
    if (counts.customDate > 0 && fromEight) {
        AutoSendCustomDateNotice();
        if (!AutoSendCustomDateGreeting())
            return false;
    }
    hints.bsSkinStdLabel48->setText(EventHint(CustomDate1Event, counts.customDate1));
    if (counts.customDate1 > 0 && fromEight) {
        AutoSendCustomDate1Notice();
        if (!AutoSendCustomDate1Greeting())
            return false;
    }
    // Custom date 2 goes out at any hour.
    hints.bsSkinStdLabel49->setText(EventHint(CustomDate2Event, counts.customDate2));
    if (counts.customDate2 > 0) {
        AutoSendCustomDate2Notice();
        if (!AutoSendCustomDate2Greeting())
            return false;
    }
    // The expiry hint takes the points hint's place and is the one that stays.
    hints.lblJiFen->setText(EventHint(ExpiryEvent, counts.expiry));
    if (counts.expiry > 0 && fromEight) {
        AutoSendExpiryNotice();
        if (!AutoSendExpiryGreeting())
            return false;
    }
    return true;
}

} // namespace

void DayAlertCheck(TNoticeHintPanel &hints, QWidget *owner)
{
    const DayCounts counts = CountToday();
    // A stopped greeting ends the check here: no alert window and no sound. The hints after that
    // step keep whatever text they had before.
    if (!runSenders(hints, counts))
        return;
    // any() also counts holiday names, so a holiday alone, with no member dates, still raises the
    // alert.
    if (!SmsConfig.AlertOnStart || !counts.any())
        return;
    // The window and the sound are separate switches; either, both or neither may run.
    if (SmsConfig.AlertByWindow)
        (new TFmDayAlert(owner, counts))->show();
    if (SmsConfig.AlertBySound) {
        const QString file = soundFilePath(SmsConfig.AlertSoundFile);
        // A missing path, or one that is not a file, is skipped without a message, so a bad sound
        // setting never interrupts the check.
        if (!file.isEmpty() && QFileInfo(file).isFile())
            sound::PlayWaveFile(file);
    }
}

void SendCSAlertMsg()
{
    if (!AccountSettings.LastSendDate.isValid())
        return;
    // Integer division gives whole days, so 29 days and 23 hours count as 29. A last send date in
    // the future gives a negative count and no toast.
    const qint64 days = AccountSettings.LastSendDate.secsTo(vcl::Now()) / 86400;
    // Between 50 and 60 days only exactly 50 fires. From 60 on, the toast appears at every call.
    const bool remind = days == 20 || days == 30 || days == 40 || days == 50 || days >= 60;
    if (remind)
        Services().ShowToast(QStringLiteral("温馨提醒"),
                             QStringLiteral("您有%1天没有为您的会员送上温馨祝福了!").arg(days), 0);
}
