/*
 * Handles the checkout button. It reads the open sale's lines, refuses a sale that cannot be
 * booked, and asks for the payment in TuFmqrfkxx. It then gathers the member from the desk, the
 * credited employees and the window's fields into one CheckoutSale. RunCheckout books that sale,
 * ReportCheckoutEnd tells the user how it ended, and only a committed sale is finished and closes
 * the window.
 */
#include "sales/checkout_action.h"

#include "core/session.h"
#include "data/desk_member.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/checkout_after_commit.h"
#include "sales/checkout_sale.h"
#include "sales/checkout_transaction.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

// The payment the window accepted; nothing when it was cancelled.
std::optional<SalePayment> askPayment(TuFmuCustomXF &checkout)
{
    // The payment window is parented to the checkout window and prefilled with the amount due from
    // bsSkinEdit1 and 0 in Edit1.
    const auto payment = std::make_unique<TuFmqrfkxx>(&checkout);
    payment->Label5->setText(checkout.bsSkinEdit1->text());
    payment->Edit1->setText(QStringLiteral("0"));
    if (vcl::ShowModal(payment.get()) != QDialog::Accepted)
        return std::nullopt;
    // Keeps the fields as displayed texts: Label5 is the amount due, Edit1 the card field, Edit2
    // the cash field, and Label6 the change.
    return SalePayment{payment->kind(), payment->Label5->text(), payment->Edit1->text(),
                       payment->Edit2->text(), payment->Label6->text()};
}

} // namespace

void CheckoutAction1(TuFmuCustomXF &checkout)
{
    TdmSMS &module = *dmSMS;
    CheckoutSale sale;
    sale.lines = ReadOpenSaleLines(module);
    // Nothing is asked for a sale that cannot be booked.
    if (const std::optional<CheckoutRefusal> refusal = RefuseSaleLines(sale.lines)) {
        vcl::MessageBox(refusal->message, refusal->caption);
        return;
    }
    const std::optional<SalePayment> payment = askPayment(checkout);
    if (!payment)
        return;
    const ConsumptionDeskMember &desk = DeskMember();
    sale.member = {desk.labels.hyid, desk.labels.hykh, desk.labels.khmc, desk.DeskMemberMobile};
    // Employees are read only after the payment is accepted, so the latest yggztemp rows are the
    // ones booked.
    sale.employees = ReadCreditedEmployees(module);
    sale.payment = *payment;
    sale.billNumber = checkout.LabDhao->text();
    sale.billDate = checkout.bsSkinDateEdit2->date();
    sale.remark = checkout.bsSkinEdit2->text();
    sale.printReceipt = checkout.bsSkinCheckRadioBox6->isChecked();
    sale.operatorName = Session.CurrentOperator;

    const CheckoutOutcome outcome = RunCheckout(module, sale);
    ReportCheckoutEnd(outcome);
    // On failure the window stays open with its lines, and nothing after the commit runs.
    if (!outcome.committed())
        return;
    FinishCommittedCheckout(module, outcome, sale.billNumber, checkout.bsSkinCheckRadioBox6);
    checkout.accept();
}
