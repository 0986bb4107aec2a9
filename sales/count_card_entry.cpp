/*
 * Opens the count-card window over the given window, filled from the desk, and waits for it to
 * close; without dmSMS it does nothing.
 */
#include "sales/count_card_entry.h"

#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/TuFmhyjc.h"

#include <memory>

void StartCountCardSale(QWidget &window)
{
    if (!dmSMS)
        return;
    const auto form = std::make_unique<TuFmhyjc>(*dmSMS, &window);
    form->FillFromDesk();
    vcl::ShowModal(form.get());
}
