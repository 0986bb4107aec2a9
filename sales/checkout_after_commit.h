#pragma once

#include "sales/checkout_transaction.h"

class QAbstractButton;
class TdmSMS;

// The text of the toast of a member moving up a level.
QString LevelUpgradeToastText(const LevelUpgrade &upgrade);

// Tells the user how a checkout ended, once its transaction is over: the step messages when
// the checkout's debug steps are on, then the failure's message. Nothing more for a commit.
void ReportCheckoutEnd(const CheckoutOutcome &outcome);

// The steps after a commit, in order: the desk shows the new figures, "本次消费收款成功！",
// the receipt printed, the consumption SMS handed over, the upgrade toast, the desk emptied
// and the bill lists reopened. The print box is cleared when no receipt printer is set.
void FinishCommittedCheckout(TdmSMS &module, const CheckoutOutcome &outcome,
                             const QString &billNumber, QAbstractButton *printBox);
