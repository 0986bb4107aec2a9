#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataset;
class TSmsSendPage;
class TSmsTab;

// The header row of a send log or scheduled send that a detail window or a resend works on.
struct SendRecordHeader {
    int id = 0;
    QString content;
    // SendType as stored: 1 personalised, 0 ordinary, null for rows that never had one.
    QVariant sendType;
    // A scheduled send, and its scheduled time.
    bool scheduled = false;
    QDateTime scheduledTime;
};

// The header at a row of qrySendLog or qrydssend.
SendRecordHeader SendRecordHeaderAt(TDataset &records, int row);

// A text with "<%", "%>" and "." is a personalised template.
bool HoldsPlaceholderMarks(const QString &text);
// The mode a scheduled send was sent in: its SendType, or its text for rows without one.
bool SentPersonalised(const SendRecordHeader &header);

// Switches the send page to the mode; false when the operator kept the page as it was.
bool SwitchSendPage(TSmsSendPage &page, bool personalised);

// "重新发送" of a send log: a personalised template goes through the ordinary and then the
// personalised mode, any other text keeps the page's mode; then page 0 with the text and the
// log's numbers. Nothing when the operator keeps the page.
void ResendSendLog(TSmsTab &tab, const SendRecordHeader &header, const QStringList &numbers);
// "重新发送" of a scheduled send: always personalised, a template by way of the ordinary
// mode, any other text on an emptied page; then page 0 with the text and the numbers.
// Nothing when the operator keeps the page.
void ResendTimedSend(TSmsTab &tab, const SendRecordHeader &header, const QStringList &numbers);
// The resend of failed numbers: the mode, the text, the numbers and their count; a
// scheduled send also brings back its time. False when the operator kept the page.
bool ResendFailedNumbers(TSmsSendPage &page, const SendRecordHeader &header,
                         const QStringList &numbers);
