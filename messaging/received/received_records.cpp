/*
 * Splits gateway replies into records at "||", parses a record at its first and last '#', and
 * joins records back with the same separator.
 */
#include "messaging/received/received_records.h"

namespace {

const QString RecordSeparator = QStringLiteral("||");
const QChar FieldSeparator = u'#';

} // namespace

QStringList SplitReceivedReply(const QString &reply)
{
    QStringList records;
    for (const QString &record : reply.split(RecordSeparator)) {
        // Kept records are not trimmed, so their surrounding whitespace stays in what
        // JoinReceivedRecords writes back.
        if (!record.trimmed().isEmpty())
            records.append(record);
    }
    return records;
}

ReceivedRecord ParseReceivedRecord(const QString &record)
{
    // Line breaks around a record come from the reply's layout, not from the message.
    QString text = record;
    while (text.startsWith(u'\r') || text.startsWith(u'\n'))
        text.remove(0, 1);
    while (text.endsWith(u'\r') || text.endsWith(u'\n'))
        text.chop(1);

    ReceivedRecord parsed;
    const qsizetype first = text.indexOf(FieldSeparator);
    if (first < 0) {
        parsed.Mobile = text.trimmed();
        return parsed;
    }
    parsed.Mobile = text.left(first).trimmed();
    // Example: "138#a#b#09:00" gives Mobile "138", MsgBody "a#b" and ReceiveTime "09:00"; the body
    // is not trimmed.
    const qsizetype last = text.lastIndexOf(FieldSeparator);
    if (last == first) {
        parsed.MsgBody = text.mid(first + 1);
        return parsed;
    }
    parsed.MsgBody = text.mid(first + 1, last - first - 1);
    parsed.ReceiveTime = text.mid(last + 1).trimmed();
    return parsed;
}

QString JoinReceivedRecords(const QStringList &records)
{
    return records.join(RecordSeparator);
}
