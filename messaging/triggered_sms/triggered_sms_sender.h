#pragma once

#include <QString>

// How long the sender waits after a send before it writes the counts; tests shorten it.
inline int TriggeredSmsPauseMilliseconds = 100;

// Sends one handed-over text to one number through the trigger account: the send log row
// first (no row, no send), then the gateway, the detail row, the counts, and a toast that
// says whether the gateway took it. Quotes are taken out of the text before anything else;
// the trigger account's signature goes into the log and the toast, not into what is sent.
void SendTriggeredSms(const QString &Phone, const QString &Text);
