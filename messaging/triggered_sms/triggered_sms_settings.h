#pragma once

#include <QString>

// The one row of the table `other`: a switch and a template per kind of triggered SMS.
struct TriggeredSmsSettingsRow {
    bool isgj = false;
    bool isqd = false;
    QString gjMSG;
    QString qdmsg;
    bool isxfdx = false;
    QString xfdx;
    bool isjfdx = false;
    QString jfdx;
    bool iskkdx = false;
    QString kkdx;
    bool isczdx = false;
    QString czdx;
};

// The row of `other` on the main connection; every switch off and every template empty when
// the table has no row. Throws DatabaseError.
TriggeredSmsSettingsRow LoadTriggeredSmsSettings();

// Store only switches, never templates; a table without a row gets one. Both throw
// DatabaseError with nothing stored.
void StoreHangupSmsSwitches(bool incoming, bool outgoing);
// With the operation-log line "设置会员-触发短信。" in the same transaction.
void StoreMemberSmsSwitches(bool consumption, bool points, bool cardOpen, bool recharge);

// "共N字": the characters of a template, a line break counting 2 as it is sent (CR LF).
QString TemplateLengthText(const QString &text);
