/*
 * Sends a list widget's numbers in batches through the callbacks of a BatchSend and reports the
 * outcome. The send's record is inserted first. Each batch of up to batchSize rows is then joined
 * with commas and requested, counted as sent or failed by its Code element, and written as a
 * detail row; at the end the record is finished with the counts. Accepted rows are removed only
 * after the loop, so row indices stay valid while batches are built.
 */
#include "messaging/batch_send.h"

#include "data/database_error.h"
#include "data/text_routines.h"
#include "platform/vcl/dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace {

// A reply counts as accepted only when its Code element is exactly this text.
const QString AcceptedCode = QStringLiteral("0000");

} // namespace

BatchSendOutcome SendInBatches(const BatchSend &send)
{
    BatchSendOutcome outcome;
    QListWidget *list = send.list;
    const int count = list->count();
    QList<int> sentRows;
    int recordId = -1;
    try {
        recordId = send.insertRecord();
        // batchSize must be at least 1 for the loop to advance; with 5 rows and batchSize 2, first
        // takes 0, 2 and 4, and last takes 1, 3 and 4.
        for (int first = 0; first < count; first += send.batchSize) {
            const int last = std::min(first + send.batchSize, count) - 1;
            QStringList batch;
            for (int row = first; row <= last; ++row) {
                batch << list->item(row)->text();
                // Only the panel is drawn again: no event runs in the middle of a send.
                send.statusPanel->setText(QStringLiteral("正在发送到 ") + batch.last());
                send.statusPanel->repaint();
            }
            const QString numbers = batch.join(u',');
            QString result;
            bool accepted = false;
            try {
                const QString reply = send.request(numbers);
                accepted = ExtractBetween(QStringLiteral("<Code>"), QStringLiteral("</Code>"), reply)
                           == AcceptedCode;
                result = accepted ? QStringLiteral("发送成功！")
                                  : ExtractBetween(QStringLiteral("<Message>"),
                                                   QStringLiteral("</Message>"), reply);
            } catch (const std::exception &) {
                result.clear();
            }
            if (accepted) {
                outcome.sent += static_cast<int>(batch.size());
                for (int row = first; row <= last; ++row)
                    sentRows << row;
            } else {
                outcome.failed += static_cast<int>(batch.size());
            }
            send.responsePanel->setText(result);
            send.insertDetail(recordId, static_cast<int>(batch.size()), numbers, result);
        }
    } catch (const DatabaseError &error) {
        // No further request goes out once the send cannot be recorded.
        outcome.interruption = error.message();
    }
    // finishRecord runs only for a record id above 0, so not when insertRecord threw and recordId
    // stayed -1; an error here is kept only when no earlier one was.
    if (recordId > 0) {
        try {
            send.finishRecord(recordId, outcome.sent, outcome.failed);
        } catch (const DatabaseError &error) {
            if (outcome.interruption.isEmpty())
                outcome.interruption = error.message();
        }
    }
    // Accepted numbers leave the list, highest row first, so that no send repeats them.
    std::sort(sentRows.begin(), sentRows.end(), std::greater<int>());
    for (int row : sentRows)
        delete list->takeItem(row);
    return outcome;
}

void ReportBatchSend(const BatchSendOutcome &outcome)
{
    const QString counts =
        QStringLiteral("成功 %1 条，失败 %2 条").arg(outcome.sent).arg(outcome.failed);
    if (!outcome.interruption.isEmpty())
        vcl::MessageBox(QStringLiteral("发送中断：") + outcome.interruption + QStringLiteral("\n\n")
                            + counts,
                        vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
    else
        vcl::MessageBox(QStringLiteral("发送完毕。\n\n") + counts, vcl::CaptionNotice);
}
