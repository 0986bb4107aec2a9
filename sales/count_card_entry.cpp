#include "sales/count_card_entry.h"

#include "platform/vcl/dialogs.h"

void StartCountCardSale(QWidget &)
{
    // The count-card window is not part of this build yet.
    vcl::MessageBox(QStringLiteral("计次卡消费窗口暂不可用。"), vcl::CaptionNoticeInfo);
}
