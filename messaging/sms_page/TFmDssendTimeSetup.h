#pragma once

#include <QDateTime>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

// "时间设定": the date and time of a scheduled send. "确定" refuses a time before now and
// keeps the form open.
class TFmDssendTimeSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFmDssendTimeSetup(QWidget *parent = nullptr);

    // The accepted time; invalid until "确定" accepted one.
    QDateTime scheduledTime() const { return m_scheduledTime; }

    void btnOKClick();
    void btnCancelClick();

    QDateEdit *DateTimePicker1 = nullptr;
    QTimeEdit *DateTimePicker2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QDateTime m_scheduledTime;
};

// Asks for a scheduled time over `owner`; an accepted one goes into `scheduled`, is shown in
// `timeLabel` and makes `infoPanel` visible. Says "设定成功。" unless the form was cancelled.
void SetScheduledTime(QWidget *owner, QDateTime &scheduled, QLabel *timeLabel, QWidget *infoPanel);

// Asks whether to drop the scheduled time; on Yes it is cleared and `infoPanel` hidden.
void CancelScheduledTime(QDateTime &scheduled, QWidget *infoPanel);
