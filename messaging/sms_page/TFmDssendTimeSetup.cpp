/*
 * Builds a modal dialog with a date picker and a time picker, and on 确定 joins them into one
 * date-time, refusing any time earlier than now. SetScheduledTime runs this dialog over a page and
 * copies the accepted time into the caller's QDateTime, label and info panel. CancelScheduledTime
 * clears the same QDateTime after a Yes answer. Throughout, an invalid QDateTime stands for no
 * schedule.
 */
#include "messaging/sms_page/TFmDssendTimeSetup.h"

#include "core/datetime_text.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TFmDssendTimeSetup::TFmDssendTimeSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmDssendTimeSetup"));
    setWindowTitle(QStringLiteral("时间设定"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Starts on today's date from vcl::Today and on a time of 09:00:00.
    DateTimePicker1 = new QDateEdit(vcl::Today(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker2 = new QTimeEdit(QTime(9, 0, 0), this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    form->addRow(QStringLiteral("发送日期："), DateTimePicker1);
    form->addRow(QStringLiteral("发送时间："), DateTimePicker2);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TFmDssendTimeSetup::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFmDssendTimeSetup::btnCancelClick);
}

void TFmDssendTimeSetup::btnOKClick()
{
    // The date and time are turned into text and parsed back, so ParseDateTime decides the result.
    // A parse failure gives an empty optional.
    const QString text = datetime::DateText(DateTimePicker1->date()) + u' '
                         + datetime::TimeText(DateTimePicker2->time());
    const std::optional<QDateTime> chosen = datetime::ParseDateTime(text);
    // The comparison is strict, so a time equal to now passes. A refused time leaves the dialog
    // open and m_scheduledTime unchanged.
    if (chosen && *chosen < vcl::Now()) {
        vcl::MessageBox(QStringLiteral("定时发送时间不能小于当前时间。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // A text that does not convert is no time: the send stays immediate.
    m_scheduledTime = chosen ? *chosen : QDateTime();
    accept();
}

void TFmDssendTimeSetup::btnCancelClick()
{
    reject();
}

void SetScheduledTime(QWidget *owner, QDateTime &scheduled, QLabel *timeLabel, QWidget *infoPanel)
{
    // The dialog lives on the stack and is destroyed when this function returns.
    TFmDssendTimeSetup form(owner);
    if (vcl::ShowModal(&form) != QDialog::Accepted)
        return;
    // Copied even when invalid; the label and panel change only for a valid time.
    scheduled = form.scheduledTime();
    if (scheduled.isValid()) {
        timeLabel->setText(scheduled.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        infoPanel->setVisible(true);
    }
    // Shown after every acceptance, including one that produced no time.
    vcl::MessageBox(QStringLiteral("设定成功。"), vcl::CaptionNotice);
}

void CancelScheduledTime(QDateTime &scheduled, QWidget *infoPanel)
{
    if (vcl::MessageBox(QStringLiteral("取消定时发送后，将实时发送短信息，确定取消？"),
                        vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    // A default QDateTime is invalid, which sendTimeText turns into an empty send time.
    scheduled = QDateTime();
    infoPanel->setVisible(false);
}
