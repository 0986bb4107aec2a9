#pragma once

#include <QFrame>

class QLabel;

// The hints of today's member dates on the tab "系统公告", in three columns.
class TNoticeHintPanel : public QFrame {
    Q_OBJECT
public:
    explicit TNoticeHintPanel(QWidget *parent = nullptr);

    // Left column: holidays, custom date.
    QLabel *lblHolidayHint = nullptr;
    QLabel *lblCustomDate = nullptr;
    // Middle column: birthdays, custom date 1.
    QLabel *lblBirthdayHint = nullptr;
    QLabel *bsSkinStdLabel48 = nullptr;
    // Right column: points, then card expiry in its place; custom date 2.
    QLabel *lblJiFen = nullptr;
    QLabel *bsSkinStdLabel49 = nullptr;
};
