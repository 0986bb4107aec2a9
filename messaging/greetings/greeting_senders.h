#pragma once

// The once-a-day senders of the reminders: six owner notices to the owner's own numbers and
// five greetings to the members, all through the main account. Each sends one batch when its
// switch is on and its guard is older than today, and then sets the guard (in memory and in
// OtherPara). A refused number is counted and shown as refused; a database error stops the
// batch, keeps what the gateway took and sets the guard once anything was taken.

// How long an owner notice waits after each number; tests set 0.
inline int OwnerNoticePauseMilliseconds = 100;

void AutoSendBirthdayNotice();
void AutoSendPointsNotice();
void AutoSendCustomDateNotice();
void AutoSendCustomDate1Notice();
void AutoSendCustomDate2Notice();
void AutoSendExpiryNotice();

// False when a database error stopped the batch: the day's check ends there.
bool AutoSendBirthdayGreeting();
bool AutoSendCustomDateGreeting();
bool AutoSendCustomDate1Greeting();
bool AutoSendCustomDate2Greeting();
bool AutoSendExpiryGreeting();
