#pragma once

#include <QDate>
#include <QString>

class TDataset;

// The stored batch sends of one kind: its send table, the batches' table and the kind's own
// grid columns after "dstime".
struct BatchSendTables {
    QString sends;
    QString details;
    QString ownColumns;
};

extern const BatchSendTables VoiceSendTables;
extern const BatchSendTables WebMessageSendTables;

// Opens the sends from the first day to the end of the last one (half-open on the stored
// texts) and returns the sum of their oknum (0 for none).
int OpenBatchSendRecords(TDataset &records, const BatchSendTables &tables, const QDate &firstDay,
                         const QDate &lastDay);
// Opens the batches of one send.
void OpenBatchSendDetails(TDataset &details, const BatchSendTables &tables, int logId);
