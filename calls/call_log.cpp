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
void reopenTodaysCalls(TdmSMS &module)
{
    TDataset &today = module.ldxx2ADOQuery;
    if (today.sql().isEmpty())
        return;
    try {
        today.close();
        today.open();
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("今日来电列表刷新失败：") + error.message());
    }
}

} // namespace

QString InsertCallRecord(const QString &phone, const QString &startTimeText,
                         const QString &endTimeText, const QDateTime &startTime,
                         const QString &kind, const QString &durationText,
                         const QString &recordingPath, bool hadLeadingZero)
{
    try {
        if (!dmSMS || !dmSMS->connClient.connected())
            throw DatabaseError(QStringLiteral("数据库没有打开。"));
        const MemberColumns member = memberWithMobile(*dmSMS, phone.trimmed());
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
        reopenTodaysCalls(*dmSMS);
        return QString::number(id);
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("通话记录保存失败：") + error.message());
        return QString();
    }
}
