#pragma once

#include <QString>

#include <functional>

class QLabel;
class QListWidget;

// One send of a number list in batches: the send's record, one request per batch with its
// detail row, the counts, and the accepted numbers taken out of the list. The database steps
// may throw DatabaseError, which ends the send; a request that throws counts as refused.
struct BatchSend {
    QListWidget *list = nullptr;
    int batchSize = 1;
    QLabel *statusPanel = nullptr;   // "正在发送到 " and the number
    QLabel *responsePanel = nullptr; // the last batch's result
    std::function<int()> insertRecord;
    std::function<QString(const QString &numbers)> request; // the provider's reply
    std::function<void(int recordId, int count, const QString &numbers, const QString &result)>
        insertDetail;
    std::function<void(int recordId, int sent, int failed)> finishRecord;
};

struct BatchSendOutcome {
    int sent = 0;
    int failed = 0;
    QString interruption; // why the send or its record stopped; empty when it ran through
};

BatchSendOutcome SendInBatches(const BatchSend &send);

// "发送完毕。" with the counts, or "发送中断：" with why and the counts.
void ReportBatchSend(const BatchSendOutcome &outcome);
