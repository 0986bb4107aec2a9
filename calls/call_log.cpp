/*
 * Writes and updates rows of the call log through the dmSMS module's client connection.
 * InsertCallRecord checks the connection, looks up the member by mobile number, inserts the row
 * and rereads the today list. SaveCallNote updates one row's remark columns by id and rereads the
 * main call list. Both reread through reopenCallList, which shows a failed reread without undoing
 * the write.
 */
#include "calls/call_log.h"

#include "calls/phone_area.h"
#include "core/datetime_text.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"

namespace {

struct MemberColumns {
    QString company;
    QString name;
    QString telephone;
};

// Reuses the module's khldxxFind dataset, so its earlier result is closed and replaced. With no
// match all three columns are empty; with several matches they come from the dataset's current
// row.
MemberColumns memberWithMobile(TdmSMS &module, const QString &number)
{
    TDataset &find = module.khldxxFind;
    find.close();
    find.open(QStringLiteral("SELECT gsmc, khmc, dh FROM Custom WHERE sj = ?"), {number});
    if (find.isEmpty())
        return {};
    return {find.value(QStringLiteral("gsmc")).toString(),
            find.value(QStringLiteral("khmc")).toString(),
            find.value(QStringLiteral("dh")).toString()};
}

// The row is written by now; a list that cannot be read again is told apart from it.
void reopenCallList(TDataset &list, const QString &failure)
{
    // A list that was never given a query has nothing to read again, so it stays closed.
    if (list.sql().isEmpty())
        return;
    try {
        list.close();
        list.open();
    } catch (const DatabaseError &error) {
        // Shown here rather than thrown, so InsertCallRecord still returns the id of the row it
        // wrote.
        vcl::ShowError(failure + error.message());
    }
}

void requireOpenDatabase()
{
    // A missing module and a closed connection both surface as DatabaseError, which
    // InsertCallRecord turns into a message and an empty id.
    if (!dmSMS || !dmSMS->connClient.connected())
        throw DatabaseError(QStringLiteral("数据库没有打开。"));
}

} // namespace

QString InsertCallRecord(const QString &phone, const QString &startTimeText,
                         const QString &endTimeText, const QDateTime &startTime,
                         const QString &kind, const QString &durationText,
                         const QString &recordingPath, bool hadLeadingZero)
{
    try {
        requireOpenDatabase();
        // The match uses the trimmed number, while the row stores phone as given.
        const MemberColumns member = memberWithMobile(*dmSMS, phone.trimmed());
        // phone1 puts back a leading zero stripped for display when hadLeadingZero is set; ldmc,
        // ldxm and ldgh stay empty when no member has that mobile.
        const qint64 id = InsertRow(
            dmSMS->connClient.database(), QStringLiteral("ldxx"),
            {{QStringLiteral("ctime"), datetime::StoredDateTime(startTime)},
             {QStringLiteral("phone"), phone},
             {QStringLiteral("ztype"), kind},
             {QStringLiteral("qy"), PhoneAreaName(phone)},
             {QStringLiteral("timeld"), startTimeText},
             {QStringLiteral("timejt"), endTimeText},
             {QStringLiteral("timelen"), durationText},
             {QStringLiteral("lyfilename"), recordingPath},
             {QStringLiteral("phone1"), hadLeadingZero ? u'0' + phone : phone},
             {QStringLiteral("ldmc"), member.company},
             {QStringLiteral("ldxm"), member.name},
             {QStringLiteral("ldgh"), member.telephone}});
        reopenCallList(dmSMS->ldxx2ADOQuery, QStringLiteral("今日来电列表刷新失败："));
        return QString::number(id);
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("通话记录保存失败：") + error.message());
        return QString();
    }
}

void SaveCallNote(const QString &id, const QString &remark, const QString &field)
{
    if (id.isEmpty())
        return;
    requireOpenDatabase();
    bool isNumber = false;
    // The id must parse whole as a number; a text such as "12a" throws instead of updating
    // nothing.
    const qint64 rowId = id.toLongLong(&isNumber);
    if (!isNumber)
        throw DatabaseError(QStringLiteral("通话记录编号无效：") + id);
    const QSqlQuery update =
        RunStatement(dmSMS->connClient.database(),
                     QStringLiteral("UPDATE ldxx SET bz = ?, KEYstr = ? WHERE id = ?"),
                     {remark, field, rowId});
    // Any count other than one, including zero for an id that is gone, is reported as a missing
    // row.
    if (update.numRowsAffected() != 1)
        throw DatabaseError(QStringLiteral("通话记录不存在：") + id);
    TDataset &calls = dmSMS->ldxxADOQuery;
    // The query is reset to the unfiltered one, so a kind or day filter set on the page is dropped
    // by this reread.
    calls.setSql(QStringLiteral("SELECT * FROM ldxx ORDER BY ctime DESC"));
    reopenCallList(calls, QStringLiteral("来电列表刷新失败："));
}
