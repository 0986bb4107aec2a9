/*
 * Holds the six default texts for the template columns of the table other, and writes them into
 * existing rows whose column is empty. The list is a function-local static, built on the first
 * call and returned by reference to every caller, including the template filler.
 */
#include "data/schema/triggered_sms_templates.h"

#include "data/sql_statement.h"

const std::vector<TriggeredSmsTemplate> &DefaultTriggeredSmsTemplates()
{
    // The consumption template serves the count card as well, which has no points: it
    // leaves "<%本次获得积分%>" out.
    static const std::vector<TriggeredSmsTemplate> templates = {
        {QStringLiteral("gjMSG"),
         QStringLiteral("<%联系人.姓名%>您好，感谢您的来电，我们将竭诚为您服务！")},
        {QStringLiteral("qdmsg"),
         QStringLiteral("<%联系人.姓名%>您好，感谢您接听我们的电话，如有需要欢迎随时联系我们。")},
        {QStringLiteral("xfdx"),
         QStringLiteral("尊敬的<%姓名%>，您于<%消费时间%>消费<%消费金额%><%次/元%>，"
                        "卡内余额<%卡内金额%><%次/元%>，欢迎再次光临！")},
        {QStringLiteral("jfdx"),
         QStringLiteral("尊敬的<%姓名%>，您于<%消费时间%>积分变动<%本次获得积分%>分，"
                        "卡内积分<%卡内积分%>分。")},
        {QStringLiteral("kkdx"),
         QStringLiteral("尊敬的<%姓名%>，您的会员卡<%会员卡号%>已于<%开卡时间%>开通，"
                        "感谢您的支持！")},
        {QStringLiteral("czdx"),
         QStringLiteral("尊敬的<%姓名%>，您于<%充值时间%>成功充值<%充值金额/次数%>，"
                        "感谢您的支持！")},
    };
    return templates;
}

void FillEmptyTriggeredSmsTemplates(QSqlDatabase &database)
{
    for (const TriggeredSmsTemplate &entry : DefaultTriggeredSmsTemplates()) {
        // COALESCE makes a NULL count as empty just like ''. The column name goes into the SQL
        // text while the template text is bound, and every matching row of other is updated.
        RunStatement(database,
                     QStringLiteral("UPDATE other SET \"%1\" = ? WHERE COALESCE(\"%1\", '') = ''")
                         .arg(entry.column),
                     {entry.text});
    }
}
