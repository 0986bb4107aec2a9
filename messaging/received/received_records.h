#pragma once

#include <QString>
#include <QStringList>

// One customer reply as the gateway lists it: "number#text#time".
struct ReceivedRecord {
    QString Mobile;
    QString MsgBody;
    QString ReceiveTime;
};

// The records of a gateway reply, split at "||" only; blank records are left out.
QStringList SplitReceivedReply(const QString &reply);
// The first field is the number, the last the time and everything between (with its "#"
// and line breaks) the text. A record of two fields is a number and a text, one field a
// number alone.
ReceivedRecord ParseReceivedRecord(const QString &record);
// The records joined again the way the gateway joins them.
QString JoinReceivedRecords(const QStringList &records);
