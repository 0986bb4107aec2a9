#pragma once

#include <QDate>
#include <QString>

// The hang-up SMS that the call window prepares when it closes.

// What the window knows of the call when it closes.
struct HangupCall {
    // The shown number (ldphone), its status (ldzt) and the call's direction.
    QString phone;
    QString status;
    bool incoming = true;
    // The member's name and the two hang-up fields, as typed.
    QString name;
    QString field1;
    QString field2;
    QDate today;
};

struct HangupSms {
    // The number it goes to: the shown number trimmed, a leading "0" of a mobile dropped.
    QString phone;
    // The direction's template with its placeholders replaced.
    QString text;
    // Whether it is handed over: an incoming call under the incoming switch, an outgoing one
    // under the outgoing switch, never a missed call nor a number that is no mobile.
    bool handOver = false;
};

HangupSms PrepareHangupSms(const HangupCall &call);

// The template with its seven placeholders replaced: the date text, the number, the two
// fields, the name and its first character and the characters after it.
QString ExpandHangupSms(QString text, const QString &dateText, const QString &phone,
                        const QString &field1, const QString &field2, const QString &name);
