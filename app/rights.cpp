/*
 * Lets every right through before the session has started. After that, an operator who lacks the
 * right is shown the given refusal, and the call returns false.
 */
#include "app/rights.h"

#include "core/session.h"
#include "platform/vcl/dialogs.h"

bool CheckRight(Right right, const QString &refusal)
{
    if (!Session.SessionStarted || HasRight(right))
        return true;
    vcl::MessageBox(refusal, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
    return false;
}
