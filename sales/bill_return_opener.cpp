/*
 * Opens the return window for one bill after checks in this order: the ReceiptPrinting right, both
 * data modules present, the bill found, and the bill not returned before. Each failed check
 * returns false, with a message for each one except missing modules. True comes only from an
 * accepted window.
 */
#include "sales/bill_return_opener.h"

#include "core/main_window_services.h"
#include "core/rights.h"
#include "data/database_error.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/bill_return.h"
#include "sales/TFdjth.h"

#include <memory>

bool OpenBillReturn(QWidget *owner, const QString &billNumber)
{
    if (!Services().CheckRight(Right::ReceiptPrinting, BillReturnRefusal))
        return false;
    if (!dmSMS || !DataModule1)
        return false;
    std::optional<ReturnedBill> bill;
    try {
        bill = ReadReturnedBill(*dmSMS, billNumber);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
    if (!bill) {
        vcl::MessageBox(QStringLiteral("找不到该单据，请重新查询！"), vcl::CaptionNotice);
        return false;
    }
    if (bill->jetype == BillReturnedKind) {
        vcl::MessageBox(BillAlreadyReturnedText, vcl::CaptionNotice);
        return false;
    }
    // The form is owned here and deleted when the function returns.
    const std::unique_ptr<TFdjth> form(new TFdjth(*dmSMS, *DataModule1, *bill, owner));
    return vcl::ShowModal(form.get()) == QDialog::Accepted;
}
