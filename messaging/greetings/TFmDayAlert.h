#pragma once

#include "messaging/greetings/day_counts.h"
#include "messaging/toast/TFmTextAlert.h"

#include <QHash>

// The daily alert: a notice window like the toast (same stacking, slide, rest and drag),
// 272 x 217, with one line per member date of today. A line with something to tell is a
// link into the SMS page or the reminders page; a line beginning with "无" is black and inert.
class TFmDayAlert : public TFmTextAlert {
    Q_OBJECT
public:
    TFmDayAlert(QWidget *owner, const DayCounts &counts);
    ~TFmDayAlert() override;

    // The links; each closes the window afterwards.
    void lblBirthdayClick();
    void lblHolidayClick();
    void lblCustomDateClick();
    void lblJiFenClick();
    void bsSkinStdLabel2Click();
    void bsSkinStdLabel3Click();
    void bsSkinStdLabel4Click();

    // The title, the same label as the toast's.
    QLabel *bsSkinStdLabel1 = nullptr;
    QLabel *lblBirthday = nullptr;
    QLabel *lblHoliday = nullptr;
    QLabel *lblCustomDate = nullptr;
    QLabel *lblJiFen = nullptr;
    QLabel *bsSkinStdLabel3 = nullptr;
    QLabel *bsSkinStdLabel4 = nullptr;
    QLabel *bsSkinStdLabel2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addItem(const char *name, const QString &text, bool active,
                    void (TFmDayAlert::*click)());
    // The SMS page in personalised mode, with today's birthday numbers when asked.
    void openPersonalisedSms(bool withBirthdays);
    void openReminderSheet(int sheet);

    QHash<QObject *, void (TFmDayAlert::*)()> m_links;
    int m_items = 0;
};

// The daily alert window created last (nullptr once it closed).
inline TFmDayAlert *FmDayAlert = nullptr;
