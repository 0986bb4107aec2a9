#pragma once

class QWidget;
class TNoticeHintPanel;

// The check after the main window's first show: the hints of today's member dates, the
// switched-on notices and greetings (those of points, custom date, custom date 1 and the card
// expiry from 8:00 only), then the daily alert window and its sound. A greeting stopped by a
// database error ends the check there. Count errors escape as DatabaseError.
void DayAlertCheck(TNoticeHintPanel &hints, QWidget *owner);

// The toast after many days without greetings: 20, 30, 40, 50 and from 60 days on.
void SendCSAlertMsg();
