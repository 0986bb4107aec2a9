#pragma once

#include <QDate>

class TDataModule1;

// Opens adoqryWXsendlog on the web-message sends from the first day to the end of the last
// one (half-open on the stored texts) and returns the sum of their oknum (0 for none).
int OpenWebMessageSendRecords(TDataModule1 &module, const QDate &firstDay, const QDate &lastDay);
// Opens adoqryYYXJsendlog on the batches of one web-message send.
void OpenWebMessageSendDetails(TDataModule1 &module, int logId);
