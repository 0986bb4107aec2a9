/*
 * Finishes a checkout after its transaction is over. It shows the saved step messages and any
 * failure message, and after a commit it updates the desk figures, prints, hands over the SMS,
 * shows the upgrade toast, empties the desk and reopens the bill lists. showFigures copies the new
 * member figures into the desk labels and notifies the desk in one call.
 */
#include "sales/checkout_after_commit.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "core/triggered_sms_handoff.h"
#include "data/desk_member.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/receipt_printing.h"

#include <QAbstractButton>

namespace {

// Writes balance, points, total and level together, then notifies once.
void showFigures(const SaleMemberFigures &figures)
{
    ConsumptionDeskMember &desk = DeskMember();
    desk.labels.knje = figures.balanceText;
    desk.labels.hyjf = figures.pointsText;
    desk.labels.hyje = figures.totalText;
    desk.labels.kajb = figures.level;
    desk.notifyChanged();
}

} // namespace

// For example: a member moving from 普通 to 金卡 reads "从【普通】，升级为【金卡】".
QString LevelUpgradeToastText(const LevelUpgrade &upgrade)
{
    return QStringLiteral("会员升级提醒:\r\n\r\n会员") + upgrade.memberName +
           QStringLiteral("\r\n从【") + upgrade.oldLevel + QStringLiteral("】，升级为【") +
           upgrade.newLevel + QStringLiteral("】");
}

void ReportCheckoutEnd(const CheckoutOutcome &outcome)
{
    // Shown only now: no message box waits while the transaction is open.
    if (Session.DebugSteps && outcome.failure != CheckoutFailure::Refused) {
        for (const QString &step : outcome.steps)
            vcl::ShowMessage(step);
    }
    if (outcome.committed())
        return;
    vcl::MessageBox(outcome.message, outcome.caption);
}

void FinishCommittedCheckout(TdmSMS &module, const CheckoutOutcome &outcome,
                             const QString &billNumber, QAbstractButton *printBox)
{
    // printBox may be null. It is unchecked only when the outcome asks for it.
    if (outcome.clearReceiptBox && printBox)
        printBox->setChecked(false);
    showFigures(outcome.figures);
    vcl::MessageBox(CheckoutSucceededText, vcl::CaptionNoticeInfo);
    if (outcome.receipt) {
        PrintReceiptAfterCommit(*outcome.receipt,
                                MainWindowState.PrinterSettings.ReceiptPrinterName, printBox);
    }
    if (outcome.sms)
        HandOverTriggeredSms(outcome.sms->phone, outcome.sms->text);
    if (outcome.upgrade) {
        Services().ShowToast(QStringLiteral("会员升级提醒"),
                             LevelUpgradeToastText(*outcome.upgrade), 0);
    }
    DeskMember().clear();
    // Reopens the full bill list, newest first by xfrq.
    module.spxfshowADOQuery.open(QStringLiteral("SELECT * FROM xfxx ORDER BY xfrq DESC"));
    // The lines of the bill just sold, all of them.
    module.spxfshowXJ.open(QStringLiteral("SELECT * FROM xfsp WHERE xfid = ? ORDER BY ID"),
                           {billNumber});
}
