/*
 * Reads and saves rows of table Custom through the shared logged-row helpers, and fills the
 * card-opening SMS template.
 */
#include "customers/member_store.h"

#include "data/logged_row.h"
#include "platform/vcl/clock.h"

std::optional<QSqlRecord> LoadMember(TdmSMS &module, int memberId)
{
    return LoadRowById(module, QStringLiteral("Custom"), memberId);
}

int SaveMember(TdmSMS &module, std::optional<int> memberId, const QString &logText,
               const MemberColumns &columns)
{
    return SaveRowWithLog(module, QStringLiteral("Custom"), memberId, logText, columns);
}

QString CardOpenSmsText(const QString &messageTemplate, const QString &name,
                        const QString &mobile, const QString &cardNumber)
{
    const QString trimmedName = name.trimmed();
    QString text = messageTemplate;
    // Today comes from vcl::Today, formatted as "yyyy年MM月dd日".
    text.replace(QStringLiteral("<%开卡时间%>"), vcl::Today().toString(u"yyyy年MM月dd日"));
    text.replace(QStringLiteral("<%姓名%>"), trimmedName);
    text.replace(QStringLiteral("<%手机号%>"), mobile.trimmed());
    text.replace(QStringLiteral("<%会员卡号%>"), cardNumber.trimmed());
    // The family name is the trimmed name's first character and the given name is the rest: "张三丰"
    // gives "张" and "三丰".
    text.replace(QStringLiteral("<%姓%>"), trimmedName.left(1));
    text.replace(QStringLiteral("<%名%>"), trimmedName.mid(1));
    return text;
}
