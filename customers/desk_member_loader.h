#pragma once

#include <QSqlRecord>

class TdmSMS;

// Puts one member row onto the counter's desk: its labels (the mobile number masked when
// numbers are hidden and the operator lacks right 3), the unmasked number, the password hash
// and the level's discount rate (1 when the level is empty or has no zkk row).
void LoadDeskMember(TdmSMS &module, const QSqlRecord &member);

// The member with that ID onto the desk; false (the desk unchanged) when there is none.
bool LoadDeskMemberById(TdmSMS &module, int memberId);
