// The rows that a fresh template file starts with.
#include "core/datetime_text.h"
#include "data/custom_field_columns.h"
#include "data/schema/database_schema.h"
#include "data/schema/triggered_sms_templates.h"
#include "data/sql_statement.h"
#include "data/zphone_rows.h"

namespace {

// The number of qx rows given to the administrator group, one for each qxid from 1 up to this
// count.
constexpr int RightCount = 43;

// Reads a null-terminated UTF-16 literal; every non-ASCII text in the rows below goes through it.
QString text(const char16_t *value)
{
    return QString::fromUtf16(value);
}

// The group row is written first because the qx rows (through qxd) and the operator (through qxz,
// as text) all point at its new row id. For a group id of 1, that gives 43 qx rows with qxd 1 and
// qxid 1 to 43, and qxz "1".
void fillOperators(QSqlDatabase &database, const QString &now)
{
    const QString administrator = text(u"系统管理员");
    const qint64 group = InsertRow(database, QStringLiteral("qxgroup"),
                                   {{QStringLiteral("qxname"), administrator}});
    for (int right = 1; right <= RightCount; ++right) {
        InsertRow(database, QStringLiteral("qx"),
                  {{QStringLiteral("qxd"), group},
                   {QStringLiteral("qxgroupname"), administrator},
                   {QStringLiteral("qxid"), right},
                   {QStringLiteral("isok"), 1}});
    }
    // No password until the owner sets one.
    InsertRow(database, QStringLiteral("czyb"),
              {{QStringLiteral("czyname"), administrator},
               {QStringLiteral("czymm"), QStringLiteral("")},
               {QStringLiteral("phone"), QString()},
               {QStringLiteral("address"), QString()},
               {QStringLiteral("bz"), QString()},
               {QStringLiteral("qxz"), QString::number(group)},
               {QStringLiteral("ctime"), now}});
}

// The member group is written first so that the Custom row's lid can hold its row id. lidtext
// repeats the group's name, and klx and kmc both get the same text.
void fillMembers(QSqlDatabase &database, const QString &now)
{
    const QString groupName = text(u"默认分组");
    const qint64 group = InsertRow(database, QStringLiteral("Customergroup"),
                                   {{QStringLiteral("FatherID"), 0},
                                    {QStringLiteral("groupName"), groupName}});
    const QString noCard = text(u"无卡会员");
    InsertRow(database, QStringLiteral("Custom"),
              {{QStringLiteral("lid"), group},
               {QStringLiteral("lidtext"), groupName},
               {QStringLiteral("khmc"), text(u"零散客户")},
               {QStringLiteral("jm"), QStringLiteral("LSKH")},
               {QStringLiteral("iswk"), 1},
               {QStringLiteral("klx"), noCard},
               {QStringLiteral("kmc"), noCard},
               {QStringLiteral("ctime"), now}});

    // zdy rows get explicit IDs starting at 1 in the order of DefaultCustomFieldCaptions, so the
    // first caption is always ID 1.
    int id = 1;
    for (const QString &caption : DefaultCustomFieldCaptions) {
        InsertRow(database, QStringLiteral("zdy"),
                  {{QStringLiteral("ID"), id++}, {QStringLiteral("mc"), caption}});
    }
}

void fillCards(QSqlDatabase &database)
{
    struct Level {
        const char16_t *name;
        const char16_t *rate;
        int from;
        int to;
    };
    // Rows 1 to 4 are the system rows; row 4 is the level of members without a real card.
    static const Level levels[] = {
        {u"普通会员", u"1", 1, 999},
        {u"银卡会员", u"0.95", 1000, 4999},
        {u"金卡会员", u"0.9", 5000, 99999999},
        {u"默认会员", u"1", 0, 0},
    };
    // IDs are given explicitly, 1 to 4 in array order, so the system rows keep those numbers
    // whatever ids the table would assign. sx and xx take each level's from and to values, for
    // example 1000 and 4999 for the second row, and 0 and 0 for the last.
    int id = 1;
    for (const Level &level : levels) {
        InsertRow(database, QStringLiteral("zkk"),
                  {{QStringLiteral("ID"), id++},
                   {QStringLiteral("kmc"), text(level.name)},
                   {QStringLiteral("zkl"), text(level.rate)},
                   {QStringLiteral("sx"), level.from},
                   {QStringLiteral("xx"), level.to},
                   {QStringLiteral("jfbz"), QStringLiteral("10")}});
    }

    struct Scheme {
        const char16_t *name;
        const char16_t *kind;
        const char16_t *kindNumber;
        int first;
        int second;
        const char16_t *ratio;
        const char16_t *description;
    };
    // Row 3 is the count card's scheme and cannot be changed.
    static const Scheme schemes[] = {
        {u"不优惠", u"存款优惠", u"1", 100, 100, u"1", u"存款多少实际就是多少。"},
        {u"存100送10", u"存款优惠", u"1", 110, 100, u"1.1", u"存款100元，实际存入110元。"},
        {u"计次卡", u"计次卡", u"3", 100, 10, u"0", u"存款100元，可消费10次。"},
        {u"消费100转5元", u"消费金额转现金", u"2", 100, 5, u"0",
         u"累积消费100元转为现金5元。"},
    };
    // The counter starts again at 1, so kyhzl's IDs also run from 1 to 4 and the count card's
    // scheme is ID 3.
    id = 1;
    for (const Scheme &scheme : schemes) {
        InsertRow(database, QStringLiteral("kyhzl"),
                  {{QStringLiteral("ID"), id++},
                   {QStringLiteral("kmc"), text(scheme.name)},
                   {QStringLiteral("yhzl"), text(scheme.kind)},
                   {QStringLiteral("yhzlid"), text(scheme.kindNumber)},
                   {QStringLiteral("ljxf"), scheme.first},
                   {QStringLiteral("zhje"), scheme.second},
                   {QStringLiteral("yhl"), text(scheme.ratio)},
                   {QStringLiteral("yetx"), QStringLiteral("0")},
                   {QStringLiteral("yhsm"), text(scheme.description)}});
    }
}

// The other table gets a single row: six switches set to 0, then one column for each entry of
// DefaultTriggeredSmsTemplates. OtherPara gets one row whose sendcc is bound as a null QVariant.
void fillSettings(QSqlDatabase &database)
{
    // Switches off, the default templates; the first login stores its time in sendcc.
    std::vector<std::pair<QString, QVariant>> row;
    for (const char *column : {"isgj", "isqd", "isxfdx", "isjfdx", "iskkdx", "isczdx"})
        row.emplace_back(QString::fromLatin1(column), 0);
    for (const TriggeredSmsTemplate &entry : DefaultTriggeredSmsTemplates())
        row.emplace_back(entry.column, entry.text);
    InsertRow(database, QStringLiteral("other"), row);
    InsertRow(database, QStringLiteral("OtherPara"), {{QStringLiteral("sendcc"), QVariant()}});
}

} // namespace

void FillMainTemplate(QSqlDatabase &database, const QDateTime &now)
{
    // The time text is formatted once, so the operator's ctime and the member's ctime hold the
    // same text.
    const QString stamp = datetime::StoredDateTime(now);
    fillOperators(database, stamp);
    fillMembers(database, stamp);
    fillCards(database);
    fillSettings(database);
}

void FillMsgLibTemplate(QSqlDatabase &database, const QDateTime &)
{
    struct Phrase {
        const char16_t *category;
        const char16_t *text;
    };
    static const Phrase phrases[] = {
        {u"节日祝福", u"祝您节日快乐，万事如意！"},
        {u"生日祝福", u"祝您生日快乐，身体健康！"},
        {u"会员通知", u"尊敬的会员，您的会员卡即将到期，请及时续期。"},
    };
    // root and every category carry a leading '@'. Each msgc row's DirInfo is root, then '@', then
    // its category, which is the same text as its folder's FatherDir followed by its ChildDir.
    const QString root = QStringLiteral("@") + text(u"常用短语");
    QString lastCategory;
    for (const Phrase &phrase : phrases) {
        const QString category = text(phrase.category);
        // A dtable folder row is written only when the category differs from the previous
        // phrase's, so phrases that share a category must sit next to each other. The three
        // distinct categories here give three folders and three phrases.
        if (category != lastCategory) {
            InsertRow(database, QStringLiteral("dtable"),
                      {{QStringLiteral("FatherDir"), root},
                       {QStringLiteral("ChildDir"), u'@' + category}});
            lastCategory = category;
        }
        InsertRow(database, QStringLiteral("msgc"),
                  {{QStringLiteral("DirInfo"), root + u'@' + category},
                   {QStringLiteral("conn"), text(phrase.text)},
                   {QStringLiteral("conn2"), QStringLiteral("")}});
    }
}

void FillHolidayTemplate(QSqlDatabase &database, const QDateTime &)
{
    struct Holiday {
        const char16_t *name;
        const char16_t *kind;
        int month;
        int day;
    };
    static const Holiday holidays[] = {
        {u"元旦", u"阳历", 1, 1},     {u"情人节", u"西方", 2, 14},  {u"妇女节", u"阳历", 3, 8},
        {u"植树节", u"阳历", 3, 12},  {u"愚人节", u"西方", 4, 1},   {u"劳动节", u"阳历", 5, 1},
        {u"青年节", u"阳历", 5, 4},   {u"儿童节", u"阳历", 6, 1},   {u"建党节", u"阳历", 7, 1},
        {u"建军节", u"阳历", 8, 1},   {u"教师节", u"阳历", 9, 10},  {u"国庆节", u"阳历", 10, 1},
        {u"万圣节", u"西方", 10, 31}, {u"平安夜", u"西方", 12, 24}, {u"圣诞节", u"西方", 12, 25},
        {u"春节", u"阴历", 1, 1},     {u"元宵节", u"阴历", 1, 15},  {u"端午节", u"阴历", 5, 5},
        {u"七夕节", u"阴历", 7, 7},   {u"中秋节", u"阴历", 8, 15},  {u"重阳节", u"阴历", 9, 9},
        {u"腊八节", u"阴历", 12, 8},
    };
    // Twenty-two rows. feastType takes one of three kind texts, and month and day go in as
    // integers.
    for (const Holiday &holiday : holidays) {
        InsertRow(database, QStringLiteral("FeastDay"),
                  {{QStringLiteral("FeastName"), text(holiday.name)},
                   {QStringLiteral("feastType"), text(holiday.kind)},
                   {QStringLiteral("FeastMonth"), holiday.month},
                   {QStringLiteral("FeastDate"), holiday.day}});
    }
}

void FillAssistTemplate(QSqlDatabase &database, const QDateTime &)
{
    const QString rowsFile = RegionRowsFile();
    // An empty path skips the file. A load result of 0 or more ends the function here; a negative
    // one is logged with its error, and the built-in rows follow.
    if (!rowsFile.isEmpty()) {
        QString error;
        if (LoadZphoneRows(database, rowsFile, &error) >= 0)
            return;
        qWarning("number regions: %s; keeping a few area codes only", qPrintable(error));
    }
    struct Region {
        const char16_t *code;
        const char16_t *province;
        const char16_t *city;
    };
    // A few area codes to start with; unknown numbers read as local landlines.
    static const Region regions[] = {
        {u"010", u"北京", u"北京"},   {u"021", u"上海", u"上海"}, {u"022", u"天津", u"天津"},
        {u"023", u"重庆", u"重庆"},   {u"020", u"广东", u"广州"}, {u"0755", u"广东", u"深圳"},
        {u"0571", u"浙江", u"杭州"},  {u"025", u"江苏", u"南京"}, {u"028", u"四川", u"成都"},
        {u"0871", u"云南", u"昆明"},
    };
    // Ten rows, each with an empty phone, the area code in code and the same card type text.
    for (const Region &region : regions) {
        InsertRow(database, QStringLiteral("zphone"),
                  {{QStringLiteral("phone"), QStringLiteral("")},
                   {QStringLiteral("code"), text(region.code)},
                   {QStringLiteral("province"), text(region.province)},
                   {QStringLiteral("city"), text(region.city)},
                   {QStringLiteral("cardtype"), text(u"固定电话")}});
    }
}
