#include "messaging/webmsg/phrase_text_delegate.h"

#include "platform/vcl/one_line_text_delegate.h"

void UsePhraseTextDelegate(QTableView &grid)
{
    DrawColumnAsOneLine(grid, QStringLiteral("conn"), QPoint(2, 1));
}
