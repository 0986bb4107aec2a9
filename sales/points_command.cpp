/*
 * Runs the counter's points command. It checks the right, needs a loaded desk member, and shows
 * TuFmuCustomAddJf filled from the desk labels. The typed points are parsed and committed through
 * AdjustMemberPoints. Only after the commit does the desk show the new total, an upgrade get
 * toasted, and the points SMS get handed over.
 */
#include "sales/points_command.h"

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/triggered_sms_handoff.h"
#include "customers/counter_desk.h"
#include "data/TdmSMS.h"
#include "data/card_levels.h"
#include "data/database_error.h"
#include "data/desk_member.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "sales/TuFmuCustomAddJf.h"
#include "sales/checkout_after_commit.h"
#include "sales/consumption_sms.h"
#include "sales/points_adjustment.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

// Writes the new total to the desk. An upgrade also sets the level label and the discount rate
// read for the new level. notifyChanged runs once, after every field is set.
void showCommitted(TdmSMS &module, const PointsAdjustmentOutcome &outcome)
{
    ConsumptionDeskMember &desk = DeskMember();
    desk.labels.hyjf = QString::number(outcome.total);
    if (outcome.upgrade) {
        desk.labels.kajb = outcome.upgrade->newLevel;
        desk.MemberDiscountRate = LevelDiscountRate(module.connClient, outcome.upgrade->newLevel);
    }
    desk.notifyChanged();
    // ShowToast is checked first, since the service may hold no function.
    if (outcome.upgrade && Services().ShowToast) {
        Services().ShowToast(QStringLiteral("会员升级提醒"),
                             LevelUpgradeToastText(*outcome.upgrade), 0);
    }
}

} // namespace

void StartPointsCommand(QWidget &window)
{
    if (!Services().CheckRight(Right::ReminderSmsAndPoints,
                               QStringLiteral("您没有权限使用积分管理，请联系管理。")))
        return;
    ConsumptionDeskMember &desk = DeskMember();
    if (!desk.loaded()) {
        vcl::MessageBox(QStringLiteral("请先选择会员"), vcl::CaptionNoticeInfo);
        // Focus goes to the counter's member box so a member can be picked next.
        if (auto *counter = window.findChild<TCounterDesk *>())
            counter->bsSkinEdit1->setFocus();
        return;
    }
    if (!dmSMS)
        return;
    // The dialog is deleted on every return path.
    const std::unique_ptr<TuFmuCustomAddJf> form(new TuFmuCustomAddJf(&window));
    form->khmc->setText(desk.labels.khmc);
    form->labPhone->setText(desk.labels.labPhone);
    form->hyjf->setText(desk.labels.hyjf);
    form->hyje->setText(desk.labels.hyje);
    form->labgsmc->setText(desk.labels.labgsmc);
    // now is read once: it sets the date default, supplies the time for the record and dates the
    // SMS.
    const QDateTime now = vcl::Now();
    form->bsSkinDateEdit2->setDate(now.date());
    if (vcl::ShowModal(form.get()) != QDialog::Accepted)
        return;

    const QString typed = form->bsSkinEdit1->text();
    const std::optional<qint64> added = TypedPoints(typed);
    if (!added) {
        vcl::MessageBox(QStringLiteral("积分必须是整数！"), vcl::CaptionNotice);
        return;
    }
    // The record gets the chosen date with the current time; for example, a date changed to the
    // day before keeps today's clock time.
    const PointsAdjustment change{desk.labels.hyid, desk.labels.khmc, *added,
                                  form->bsSkinEdit2->text(),
                                  QDateTime(form->bsSkinDateEdit2->date(), now.time())};
    PointsAdjustmentOutcome outcome;
    try {
        outcome = AdjustMemberPoints(*dmSMS, change);
    } catch (const DatabaseError &failure) {
        // Rolled back: the desk, the toast and the SMS stay as they were.
        vcl::ShowError(QStringLiteral("积分保存失败：") + failure.message());
        return;
    }
    showCommitted(*dmSMS, outcome);
    if (AccountSettings.PointsSmsOn) {
        // The SMS carries the text as typed, not the parsed number, so " +5" goes out as entered.
        const PointsSmsValues values{now.date(), desk.labels.khmc, desk.DeskMemberMobile, typed,
                                     outcome.total};
        // Only the recipient is trimmed; the mobile number inside the values stays as stored.
        HandOverTriggeredSms(desk.DeskMemberMobile.trimmed(),
                             PointsSmsText(AccountSettings.PointsSmsTemplate, values));
    }
}
