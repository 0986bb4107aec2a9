#include "customers/member_store.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/transaction.h"
#include "platform/vcl/clock.h"

std::optional<QSqlRecord> LoadMember(TdmSMS &module, int memberId)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT * FROM Custom WHERE ID = ?"),
                                   {memberId});
    if (!query.next())
        return std::nullopt;
    return query.record();
}

namespace {

void updateMember(TdmSMS &module, int memberId, const MemberColumns &columns)
{
    if (UpdateRow(module.connClient.database(), QStringLiteral("Custom"), memberId, columns) != 1)
        throw DatabaseError(QStringLiteral("会员 %1 不存在").arg(memberId));
}

} // namespace

int SaveMember(TdmSMS &module, std::optional<int> memberId, const QString &logText,
               const MemberColumns &columns)
{
    int savedId = memberId.value_or(-1);
    InTransaction(module.connClient, [&] {
        module.WriteOperationLog(logText);
        if (memberId)
            updateMember(module, *memberId, columns);
        else
            savedId = static_cast<int>(
                InsertRow(module.connClient.database(), QStringLiteral("Custom"), columns));
    });
    return savedId;
}

QString CardOpenSmsText(const QString &messageTemplate, const QString &name,
                        const QString &mobile, const QString &cardNumber)
{
    const QString trimmedName = name.trimmed();
    QString text = messageTemplate;
    text.replace(QStringLiteral("<%开卡时间%>"), vcl::Today().toString(u"yyyy年MM月dd日"));
    text.replace(QStringLiteral("<%姓名%>"), trimmedName);
    text.replace(QStringLiteral("<%手机号%>"), mobile.trimmed());
    text.replace(QStringLiteral("<%会员卡号%>"), cardNumber.trimmed());
    text.replace(QStringLiteral("<%姓%>"), trimmedName.left(1));
    text.replace(QStringLiteral("<%名%>"), trimmedName.mid(1));
    return text;
}
