/*
 * Stores a triggered SMS's phone and text in the shared main-window state and starts the send
 * timer; a second function accepts or rejects numbers by their leading digits.
 */
#include "core/triggered_sms_handoff.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"

void HandOverTriggeredSms(const QString &phone, const QString &text)
{
    MainWindowState.PendingSmsPhone = phone;
    MainWindowState.PendingSmsText = text;
    Services().StartTriggeredSmsTimer();
}

bool IsTriggeredSmsNumber(const QString &phone)
{
    return phone.startsWith(u'1') || phone.startsWith(QStringLiteral("01"));
}
