#pragma once

#include <QString>

#include <optional>

class TdmSMS;

// The member a call window shows for its number.
struct CallerMember {
    int id = 0;
    QString name;
    QString group;
    QString address;
    QString remark;
};

// The first member (lowest ID) whose mobile (sj) or telephone (dh) is the number; nothing
// for an empty number or when none has it. Throws DatabaseError.
std::optional<CallerMember> FindCallerMember(TdmSMS &module, const QString &number);

// Opens the history of calls with that number, newest first, on LdxxfindADOQuery.
void OpenCallerHistory(TdmSMS &module, const QString &number);
