#pragma once

#include <QDate>

class TDataModule1;

// Opens adoqryYYsendlog on the voice sends from the first day to the end of the last one
// (half-open on the stored texts) and returns the sum of their oknum (0 for none).
int OpenVoiceSendRecords(TDataModule1 &module, const QDate &firstDay, const QDate &lastDay);
// Opens adoqryYYXJsendlog on the batches of one voice send.
void OpenVoiceSendDetails(TDataModule1 &module, int logId);
