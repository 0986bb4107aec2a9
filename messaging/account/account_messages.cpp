/*
 * Shows the account windows' messages as OK-only boxes, with an error icon for refusals and an
 * information icon for successes.
 */
#include "messaging/account/account_messages.h"

#include "platform/vcl/dialogs.h"

void ShowAccountRefusal(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
}

void ShowAccountSuccess(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}
