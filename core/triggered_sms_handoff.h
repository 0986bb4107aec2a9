#pragma once

#include <QString>

// The road of a triggered SMS from the form that raised it to the main window: the writer
// calls this after its transaction committed. Only the last hand-over before the timer's
// tick is sent.
void HandOverTriggeredSms(const QString &phone, const QString &text);

// Triggered SMS go only to numbers beginning "1" or "01" (mobile numbers, with or without
// the leading zero); anything else is dropped without a notice.
bool IsTriggeredSmsNumber(const QString &phone);
