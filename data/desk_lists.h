#pragma once

#include <QList>
#include <QString>

#include <optional>

class TdmSMS;

// The counter desk's lists and the bill lines that grids of bills show, on the datasets of
// the data module. Errors throw DatabaseError.

// The counter lookup's members (DeskLookupCondition), by ID: at most two, enough to tell one
// from none or several.
QList<int> LookUpDeskMembers(TdmSMS &module, const QString &text);

// spxfshowADO: the member's bills (xfxx.hykh holds Custom.ID), newest first, at most `newest`
// of them when given. No member id lists none.
void OpenDeskBills(TdmSMS &module, const QString &memberId, std::optional<int> newest);

// ldxx2ADOQuery: the newest calls of the number as the desk shows it (a masked number finds
// none), at most `newest`. No number lists none.
void OpenDeskCalls(TdmSMS &module, const QString &phoneText, int newest);

// spxfshowXJ: every line of the current bill of spxfshowADOQuery. Nothing happens while that
// list is closed or its current row has no bill number; true when the lines were opened.
bool LoadCurrentBillLines(TdmSMS &module);

// Stores the desk's remark in the member's zmm; false when the member is gone.
bool StoreMemberRemark(TdmSMS &module, const QString &memberId, const QString &remark);
