#pragma once

#include "core/account_state.h"
#include "messaging/greetings/batch_outcome.h"

#include <QString>

// The steps the daily senders share.

// Sends one text to one number through the main account, lists `shownAs` as sent or refused,
// then writes the detail row of the log (a DatabaseError from that write escapes).
void SendOneGreetingSms(int logId, const QString &number, const QString &text,
                        const QString &shownAs, BatchOutcome &outcome);

// Writes the log's counts (when there is a log) and sets the guard to today in memory and in
// its column, unless the batch stopped before anything was accepted. Failures to write land
// in the outcome's recordError.
void FinishGreetingBatch(int logId, int TelvoroAccountSettings::*guard, const QString &guardColumn,
                         BatchOutcome &outcome);
