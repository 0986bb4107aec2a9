// Member placeholders of personalised messages and the count placeholders of owner notices.
#include "data/TdmSMS.h"

#include "core/account_state.h"
#include "core/sms_config.h"
#include "data/custom_field_columns.h"
#include "platform/vcl/clock.h"

#include <utility>

namespace {

// Only a placeholder whose part before the dot equals this prefix exactly can use the built-in
// names and the family and given name split.
const QString ContactPrefix = QStringLiteral("联系人");
// With the contact prefix, this yields the first character of the member's khmc. For "张三",
// "<%联系人.姓%>" gives "张".
const QString FamilyName = QStringLiteral("姓");
// With the contact prefix, this yields the rest of khmc after its first character. For "张三",
// "<%联系人.名%>" gives "三".
const QString GivenName = QStringLiteral("名");

// The built-in names of "联系人" and the Custom columns that give their values; compared
// exactly ("QQ" is built in, "qq" is a custom field's name).
const std::pair<QString, QString> BuiltInNames[] = {
    {QStringLiteral("姓名"), QStringLiteral("khmc")},
    {QStringLiteral("加入时间"), QStringLiteral("ctime")},
    {QStringLiteral("手机号码"), QStringLiteral("sj")},
    {QStringLiteral("积分"), QStringLiteral("hyjf")},
    {QStringLiteral("会员卡号"), QStringLiteral("hykh")},
    {QStringLiteral("性别"), QStringLiteral("xb")},
    {QStringLiteral("会员卡类型"), QStringLiteral("klx")},
    {QStringLiteral("会员到期时间"), QStringLiteral("hydq")},
    {QStringLiteral("会员卡级别"), QStringLiteral("kmc")},
    {QStringLiteral("累积消费"), QStringLiteral("hyje")},
    {QStringLiteral("卡内金额/次数间"), QStringLiteral("knje")},
    {QStringLiteral("星级"), QStringLiteral("khxj")},
    {QStringLiteral("公司名称"), QStringLiteral("gsmc")},
    {QStringLiteral("手机2"), QStringLiteral("sj2")},
    {QStringLiteral("生日"), QStringLiteral("sr")},
    {QStringLiteral("介绍人"), QStringLiteral("jsr")},
    {QStringLiteral("会员状态"), QStringLiteral("khzt")},
    {QStringLiteral("职业"), QStringLiteral("zy")},
    {QStringLiteral("邮箱"), QStringLiteral("email")},
    {QStringLiteral("QQ"), QStringLiteral("qq")},
    {QStringLiteral("公司电话"), QStringLiteral("dh")},
    {QStringLiteral("通讯地址"), QStringLiteral("txdz")},
};

// This is a linear, case-sensitive search of the table. An empty result means the name is not
// built in, and the caller then tries the custom-field lookup. For example, "QQ" gives "qq", but
// "qq" gives empty.
QString builtInColumn(const QString &name)
{
    for (const auto &[builtIn, column] : BuiltInNames) {
        if (builtIn == name)
            return column;
    }
    return QString();
}

// The length of the text's first character (two for one outside the basic plane).
qsizetype firstCharacterLength(const QString &text)
{
    // A character outside the basic plane is a high and low surrogate pair, so it counts as two
    // code units. This keeps left() and mid() from splitting the pair.
    if (text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return 2;
    // Empty text gives 0, so both the family and the given name come out empty.
    return qMin<qsizetype>(1, text.size());
}

// Every placeholder replaced by its value in one left-to-right pass, without case; where
// two placeholders match at one place the first in the list wins.
QString replaceInOnePass(const QString &messageTemplate, const QStringList &placeholders,
                         const QStringList &values)
{
    // Replacement text goes to the result and is never scanned again. A value that itself contains
    // "<%…%>" therefore stays literal. For example, "您好<%联系人.姓%>" with the value "张" gives "您好张".
    QString result;
    qsizetype position = 0;
    while (position < messageTemplate.size()) {
        qsizetype matched = -1;
        for (qsizetype index = 0; index < placeholders.size(); ++index) {
            const QString &placeholder = placeholders.at(index);
            if (!placeholder.isEmpty()
                && QStringView(messageTemplate).mid(position).startsWith(placeholder,
                                                                         Qt::CaseInsensitive)) {
                matched = index;
                break;
            }
        }
        if (matched < 0) {
            // Text that matches no placeholder is copied one UTF-16 code unit at a time.
            result += messageTemplate.at(position++);
            continue;
        }
        // values.value() returns an empty string when values has fewer entries than placeholders.
        result += values.value(matched);
        position += placeholders.at(matched).size();
    }
    return result;
}

// Both replacements are case-sensitive and cover every occurrence. The date is today's date,
// written as a four-digit year with zero-padded month and day followed by 年, 月 and 日.
QString expandOwnerNotice(const QString &messageTemplate, int count)
{
    QString text = messageTemplate;
    text.replace(QStringLiteral("<%个数%>"), QString::number(count));
    text.replace(QStringLiteral("<%系统当前日期%>"),
                 vcl::Today().toString(QStringLiteral("yyyy年MM月dd日")));
    return text;
}

} // namespace

// With several members sharing a mobile, the lowest ID wins. With none, the name is cleared and -1
// comes back.
int TdmSMS::FindClientIdByMobile(const QString &mobile, QString &name)
{
    qryGetClientIdByMobile.open(
        QStringLiteral("SELECT ID, khmc FROM Custom WHERE sj = ? ORDER BY ID LIMIT 1"), {mobile});
    if (qryGetClientIdByMobile.isEmpty()) {
        name.clear();
        return -1;
    }
    name = qryGetClientIdByMobile.text(QStringLiteral("khmc"));
    return qryGetClientIdByMobile.value(QStringLiteral("ID")).toInt();
}

void TdmSMS::PersonaliseForMobile(const QString &mobile, const QStringList &placeholders,
                                  QStringList &values, const QString &messageTemplate,
                                  QString &text)
{
    QString name;
    // The member's name found here is discarded. A -1 for an unknown mobile makes
    // ExpandPlaceholders return the template unchanged.
    ExpandPlaceholders(FindClientIdByMobile(mobile, name), placeholders, values,
                       messageTemplate, text);
}

void TdmSMS::ExpandPlaceholders(int clientId, const QStringList &placeholders,
                                QStringList &values, const QString &messageTemplate,
                                QString &text)
{
    // In this early return, values is left as it was and is not cleared.
    if (placeholders.isEmpty() || clientId == -1) {
        text = messageTemplate;
        return;
    }
    // values is filled in placeholder order, so index i of one list matches index i of the other
    // in replaceInOnePass.
    BuildPlaceholderValues(placeholders, values, clientId);
    text = replaceInOnePass(messageTemplate, placeholders, values);
}

void TdmSMS::BuildPlaceholderValues(const QStringList &placeholders, QStringList &values,
                                    int clientId)
{
    // Every branch below appends exactly one value, so values always ends up the same length as
    // placeholders. For example, "<%联系人.姓名%>" gives prefix "联系人" and name "姓名", which map to
    // column khmc.
    values.clear();
    qryCustomMSG.open(QStringLiteral("SELECT * FROM Custom WHERE ID = ?"), {clientId});
    const bool hasMember = !qryCustomMSG.isEmpty();
    const QSqlDatabase database = qryCustomMSG.connection()->database();
    for (const QString &placeholder : placeholders) {
        QString inner = placeholder;
        // Every "<%" and "%>" is removed, not just the ones at the ends.
        inner.remove(QStringLiteral("<%")).remove(QStringLiteral("%>"));
        inner = inner.trimmed();
        // Only the first dot splits the text; any later dots stay in the name. Without a dot, the
        // prefix is empty and only the custom-field lookup is tried.
        const qsizetype dot = inner.indexOf(u'.');
        const QString prefix = dot < 0 ? QString() : inner.left(dot);
        const QString name = dot < 0 ? inner : inner.mid(dot + 1);
        // Without a member row, each placeholder still gets an empty value, so the two lists stay
        // aligned.
        if (!hasMember) {
            values << QString();
            continue;
        }
        if (prefix == ContactPrefix && (name == FamilyName || name == GivenName)) {
            const QString fullName = qryCustomMSG.text(QStringLiteral("khmc"));
            const qsizetype first = firstCharacterLength(fullName);
            values << (name == FamilyName ? fullName.left(first) : fullName.mid(first));
            continue;
        }
        QString column = prefix == ContactPrefix ? builtInColumn(name) : QString();
        if (column.isEmpty())
            column = CustomFieldColumn(database, name);
        // A name that is neither built in nor a custom field reads as empty.
        values << (column.isEmpty() ? QString() : qryCustomMSG.text(column));
    }
    // The member row has been read in full, so the dataset is closed.
    qryCustomMSG.close();
}

void TdmSMS::ExpandBirthdayMsg(int count, QString &text) const
{
    text = expandOwnerNotice(AccountSettings.BirthDayMSG, count);
}

void TdmSMS::ExpandCustomDateMsg(int count, QString &text) const
{
    text = expandOwnerNotice(AccountSettings.CustomDateMSG, count);
}

void TdmSMS::ExpandZdyMsg1(int count, QString &text) const
{
    text = expandOwnerNotice(AccountSettings.zdymsg1, count);
}

void TdmSMS::ExpandZdyMsg2(int count, QString &text) const
{
    text = expandOwnerNotice(AccountSettings.zdymsg2, count);
}

void TdmSMS::ExpandZdyMsg3(int count, QString &text) const
{
    text = expandOwnerNotice(AccountSettings.zdymsg3, count);
}

void TdmSMS::ExpandJiFenMsg(int count, QString &text) const
{
    // The points threshold from SmsConfig is substituted first, then the count and the date. With
    // JiFen 500, "<%设定积分值%>" becomes "500".
    QString withPoints = AccountSettings.JiFenMSG;
    withPoints.replace(QStringLiteral("<%设定积分值%>"), QString::number(SmsConfig.JiFen));
    text = expandOwnerNotice(withPoints, count);
}
