/*
 * Moves gateway replies into the receivedMsg table through a pending file. Each fetch first reads
 * the leftover records, appends the newly split records, and rewrites the file before storing any
 * row. It then stores records in order and rewrites the file with only the unstored tail.
 */
#include "messaging/received/received_inbox.h"

#include "core/private_files.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_files.h"
#include "messaging/TWsReqObject.h"
#include "messaging/received/received_records.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace {

const QString ReceivedMessageType = QStringLiteral("短信");

// Nothing when the file is missing; no value when it is there but cannot be read.
std::optional<QStringList> readPending(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SplitReceivedReply(QString::fromUtf8(file.readAll()));
}

bool writePending(const QString &fileName, const QStringList &records)
{
    // An empty list removes the file instead of writing an empty one; a file that is already gone
    // counts as success.
    if (records.isEmpty())
        return !QFile::exists(fileName) || QFile::remove(fileName);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old records in
    // place; afterwards the file is limited to its owner.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(JoinReceivedRecords(records).toUtf8());
    return file.commit() && MakeOwnerOnly(fileName);
}

} // namespace

QString ReceivedPendingFile()
{
    return database_files::AccountFolder(Session.AppPath, Session.SmsAccount)
           + QStringLiteral("receivedMsg.pending");
}

int FetchReceivedMessages(TWsReqObject &gateway, TdmSMS &module, const QString &pendingFile,
                          bool ShowEmpty, bool ShowError, QString &Text)
{
    const std::optional<QStringList> pending = readPending(pendingFile);
    if (!pending) {
        // Fetching now would replace replies that are still waiting.
        qWarning().noquote() << "cannot read" << pendingFile;
        return 0;
    }
    QStringList records = *pending;
    // Cleared, so that Text holds only this fetch's reply.
    Text.clear();
    gateway.ReceiveMessages(ShowEmpty, ShowError, Text);
    const QStringList fetched = SplitReceivedReply(Text);
    if (!fetched.isEmpty()) {
        records += fetched;
        // The fetched records are saved before any row is written; a failed save is only logged,
        // and storing continues.
        if (!writePending(pendingFile, records))
            qWarning().noquote() << "cannot keep the fetched replies in" << pendingFile;
    }

    int stored = 0;
    while (stored < records.size()) {
        // Stored from the front, stopping at the first failed store. Example: with 5 records and a
        // failure at the third, stored is 2 and the file keeps the last 3.
        const ReceivedRecord record = ParseReceivedRecord(records.at(stored));
        if (!module.StoreReceivedMessage(ReceivedMessageType, record.Mobile, record.MsgBody,
                                         record.ReceiveTime))
            break;
        ++stored;
    }
    // When nothing was stored, the file stays as written above.
    if (stored > 0 && !writePending(pendingFile, records.mid(stored)))
        qWarning().noquote() << "cannot update" << pendingFile;
    return stored;
}
