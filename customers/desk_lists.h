#pragma once

class TdmSMS;

// The desk's two lists for the member the desk shows now: every bill of the member
// (spxfshowADO, newest first) and the last 20 calls from the number as the desk shows it
// (ldxx2ADOQuery). With no member both come back empty.
void ReopenDeskLists(TdmSMS &module);
