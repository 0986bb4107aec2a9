#pragma once

class TdmSMS;

// The reprint of the current bill of the bill list (spxfshowADOQuery), with the lines list
// (spxfshowXJ) telling which bill the user clicked: checks, question, receipt and messages.
void ReprintCurrentBill(TdmSMS &module);
