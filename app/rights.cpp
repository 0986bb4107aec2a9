#include "app/rights.h"

#include "app/globals.h"
#include "platform/vcl/dialogs.h"

bool HasRight(int right)
{
    if (right < 1 || right >= static_cast<int>(Globals.OperatorRights.size()))
        return false;
    return Globals.OperatorRights[static_cast<std::size_t>(right)];
}

bool CheckRight(int right, const QString &refusal)
{
    if (!Globals.SessionStarted || HasRight(right))
        return true;
    vcl::MessageBox(refusal, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
    return false;
}
