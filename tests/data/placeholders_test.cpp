/*
 * Tests SMS template expansion. ExpandPlaceholders and BuildPlaceholderValues produce one value
 * per <%...%> placeholder from a member's Custom row. FindClientIdByMobile and
 * PersonaliseForMobile select the member with the lowest id for a mobile number. CustomFieldColumn
 * maps a custom-field name to a column by its zdy ID. The notice expanders fill in a count, the
 * clock's date and a points setting. SetUp adds one member, 张三, whose id is kept in m_zhang.
 */
#include "tests/support/database_fixture.h"

#include "core/sms_config.h"
#include "data/custom_field_columns.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <QRegularExpression>

namespace {

class PlaceholdersTest : public DatabaseFixture {
protected:
    // zdysj1 holds the value that a custom field with ID 4 reads, and sfz the value for ID 8. qq
    // holds the built-in QQ value. Keeping them distinct shows which one a placeholder resolved
    // to.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        m_zhang = addMember({{QStringLiteral("khmc"), QStringLiteral("张三")},
                             {QStringLiteral("sj"), QStringLiteral("13800000001")},
                             {QStringLiteral("hyjf"), 7},
                             {QStringLiteral("hyje"), MoneyValue(Money::parse(u"12.50"))},
                             {QStringLiteral("sr"), QStringLiteral("1990-03-05 00:00:00")},
                             {QStringLiteral("qq"), QStringLiteral("10001")},
                             {QStringLiteral("sfz"), QStringLiteral("110101")},
                             {QStringLiteral("zdysj1"), QStringLiteral("2020-05-06 00:00:00")}});
    }

    // The id that InsertRow returns is narrowed to int and used as the member's client id.
    int addMember(const std::vector<std::pair<QString, QVariant>> &values)
    {
        return static_cast<int>(
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), values));
    }

    // The placeholder list the send page builds: every "<%...%>" in order.
    static QStringList placeholdersOf(const QString &messageTemplate)
    {
        // The lazy .*? keeps neighbouring placeholders apart, so "<%a%>x<%b%>" yields two entries,
        // not one.
        static const QRegularExpression piece(QStringLiteral("<%.*?%>"));
        QStringList found;
        for (const QRegularExpressionMatch &match : piece.globalMatch(messageTemplate))
            found << match.captured();
        return found;
    }

    QString expand(int clientId, const QString &messageTemplate)
    {
        // values starts with a leftover entry. The expected texts show that it never replaces a
        // placeholder.
        QStringList values = {QStringLiteral("stale")};
        QString text;
        m_module->ExpandPlaceholders(clientId, placeholdersOf(messageTemplate), values,
                                     messageTemplate, text);
        return text;
    }

    // zdy rows stored from ID 12 down to 1, with ID 4 named 爱好 and ID 8 named qq.
    void storeCustomFieldsOutOfOrder()
    {
        // The table is emptied so that only these twelve names exist. They are inserted from 12
        // down to 1, so a lookup must go by ID and not by row order.
        m_module->ExecSql(QStringLiteral("DELETE FROM zdy"));
        for (int id = 12; id >= 1; --id) {
            const QString name = id == 4   ? QStringLiteral("爱好")
                                 : id == 8 ? QStringLiteral("qq")
                                           : QStringLiteral("字段%1").arg(id);
            m_module->ExecSql(QStringLiteral("INSERT INTO zdy (ID, mc) VALUES (?, ?)"),
                              {id, name});
        }
    }

    // Stays -1 until SetUp has added 张三.
    int m_zhang = -1;
};

// 欧阳修 splits into 欧 and 阳修. Client id -1 leaves the template untouched, while the missing id 9999
// yields empty values. Both 自定义.爱好 and 联系人.爱好 read zdysj1 as a date without midnight. A name that
// looks like a placeholder is inserted as is and is not expanded again. hyje 12.50 appears as
// 12.5.
TEST_F(PlaceholdersTest, ExpandsMemberPlaceholders)
{
    storeCustomFieldsOutOfOrder();
    const int ouyang = addMember({{QStringLiteral("khmc"), QStringLiteral("欧阳修")},
                                  {QStringLiteral("hyjf"), 3}});
    const int namedLikeAPlaceholder =
        addMember({{QStringLiteral("khmc"), QStringLiteral("<%联系人.积分%>")},
                   {QStringLiteral("hyjf"), 9}});
    const struct {
        int clientId;
        QString messageTemplate;
        QString expected;
    } cases[] = {
        {m_zhang, QStringLiteral("<%联系人.姓名%>您好，<%联系人.姓名%>"),
         QStringLiteral("张三您好，张三")},
        {ouyang, QStringLiteral("<%联系人.姓%>先生/<%联系人.名%>"), QStringLiteral("欧先生/阳修")},
        // Built-in names are exact; "qq" is a custom field's name.
        {m_zhang, QStringLiteral("<%联系人.qq%>"), QStringLiteral("110101")},
        {-1, QStringLiteral("<%联系人.姓名%>您好"), QStringLiteral("<%联系人.姓名%>您好")},
        {m_zhang, QStringLiteral("<%自定义.爱好%>=<%联系人.爱好%>"),
         QStringLiteral("2020-05-06=2020-05-06")},
        {namedLikeAPlaceholder, QStringLiteral("<%联系人.姓名%>:<%联系人.积分%>"),
         QStringLiteral("<%联系人.积分%>:9")},
        {m_zhang, QStringLiteral("消费<%联系人.累积消费%>元，生日<%联系人.生日%>"),
         QStringLiteral("消费12.5元，生日1990-03-05")},
        // Placeholders match without case, the first of the list winning; unknown names and
        // members give empty values.
        {m_zhang,
         QStringLiteral("[<%联系人.无此字段%>][<%其他.无此字段%>][<%联系人.QQ%>][<%联系人.qQ%>]"),
         QStringLiteral("[][][10001][10001]")},
        {9999, QStringLiteral("[<%联系人.姓名%>][<%自定义.爱好%>]"), QStringLiteral("[][]")},
        {m_zhang, QStringLiteral("没有占位符"), QStringLiteral("没有占位符")},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(expand(each.clientId, each.messageTemplate), each.expected)
            << each.messageTemplate.toStdString();
    }
}

// The leftover "stale" entry is replaced, leaving exactly three values in placeholder order. The
// spaces inside "<% 联系人.姓 %>" do not prevent a match.
TEST_F(PlaceholdersTest, ValuesAreOnePerPlaceholderInOrder)
{
    QStringList values = {QStringLiteral("stale")};
    m_module->BuildPlaceholderValues(
        {QStringLiteral("<%联系人.手机号码%>"), QStringLiteral("<%联系人.积分%>"),
         QStringLiteral("<% 联系人.姓 %>")},
        values, m_zhang);
    EXPECT_EQ(values, (QStringList{QStringLiteral("13800000001"), QStringLiteral("7"),
                                   QStringLiteral("张")}));
}

// 李四 shares 张三's mobile but was added later, so 张三's lower id is returned. The quoted text finds
// nobody, giving -1 and an empty name.
TEST_F(PlaceholdersTest, PersonalisesByTheLowestMemberOfTheMobile)
{
    addMember({{QStringLiteral("khmc"), QStringLiteral("李四")},
               {QStringLiteral("sj"), QStringLiteral("13800000001")}});
    QString name;
    EXPECT_EQ(m_module->FindClientIdByMobile(QStringLiteral("13800000001"), name), m_zhang);
    EXPECT_EQ(name, QStringLiteral("张三"));
    EXPECT_EQ(m_module->FindClientIdByMobile(QStringLiteral("1380000000' OR '1'='1"), name), -1);
    EXPECT_TRUE(name.isEmpty());

    const QString messageTemplate = QStringLiteral("<%联系人.姓名%>，您好");
    QStringList values;
    QString text;
    m_module->PersonaliseForMobile(QStringLiteral("13800000001"),
                                   placeholdersOf(messageTemplate), values, messageTemplate,
                                   text);
    EXPECT_EQ(text, QStringLiteral("张三，您好"));
    // An unknown mobile leaves the text equal to the template.
    m_module->PersonaliseForMobile(QStringLiteral("13900000000"),
                                   placeholdersOf(messageTemplate), values, messageTemplate,
                                   text);
    EXPECT_EQ(text, messageTemplate);
}

// Before zdy is rewritten, the new account's field names map to khlx and gjz, and " 关键字 " is
// trimmed first. After the rewrite, ID 4 maps to zdysj1 and ID 8 to sfz, with the name matched
// without case. ID 13 has no column, and once the databases are closed every lookup is empty.
TEST_F(PlaceholdersTest, CustomFieldColumnsGoByFieldId)
{
    const QSqlDatabase database = m_module->connClient.database();
    // The new account's fields in their stored order.
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral("会员类型")), QStringLiteral("khlx"));
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral(" 关键字 ")), QStringLiteral("gjz"));
    storeCustomFieldsOutOfOrder();
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral("爱好")), QStringLiteral("zdysj1"));
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral("QQ")), QStringLiteral("sfz"));
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral("无此字段")), QString());
    m_module->ExecSql(QStringLiteral("INSERT INTO zdy (ID, mc) VALUES (13, '多余')"));
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral("多余")), QString());
    m_module->CloseDatabases();
    EXPECT_EQ(CustomFieldColumn(database, QStringLiteral("爱好")), QString());
}

// The clock makes 系统当前日期 read 2014年03月05日, and 个数 takes the count passed in.
TEST_F(PlaceholdersTest, OwnerNoticesGetCountDateAndPoints)
{
    m_clock.set(QDateTime(QDate(2014, 3, 5), QTime(7, 0)));
    AccountSettings.BirthDayMSG = QStringLiteral("今天有<%个数%>位会员生日（<%系统当前日期%>）");
    QString text;
    m_module->ExpandBirthdayMsg(3, text);
    EXPECT_EQ(text, QStringLiteral("今天有3位会员生日（2014年03月05日）"));

    const QString notice = QStringLiteral("<%个数%>:<%系统当前日期%>:<%设定积分值%>");
    using Expand = void (TdmSMS::*)(int, QString &) const;
    const std::pair<QString *, Expand> notices[] = {
        {&AccountSettings.CustomDateMSG, &TdmSMS::ExpandCustomDateMsg},
        {&AccountSettings.zdymsg1, &TdmSMS::ExpandZdyMsg1},
        {&AccountSettings.zdymsg2, &TdmSMS::ExpandZdyMsg2},
        {&AccountSettings.zdymsg3, &TdmSMS::ExpandZdyMsg3},
    };
    // Each template is set, expanded through its member-function pointer, then cleared, so only
    // the one under test is set. These four leave <%设定积分值%> as it is.
    for (const auto &[messageTemplate, expandNotice] : notices) {
        *messageTemplate = notice;
        (m_module.get()->*expandNotice)(12, text);
        EXPECT_EQ(text, QStringLiteral("12:2014年03月05日:<%设定积分值%>"));
        messageTemplate->clear();
    }
    // Only the points notice replaces <%设定积分值%>, using SmsConfig.JiFen, which is 500 here.
    AccountSettings.JiFenMSG = notice;
    SmsConfig.JiFen = 500;
    m_module->ExpandJiFenMsg(2, text);
    EXPECT_EQ(text, QStringLiteral("2:2014年03月05日:500"));
}

} // namespace
