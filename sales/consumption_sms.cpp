/*
 * Fills SMS templates by plain text replacement of the <%…%> placeholders. Every occurrence of a
 * placeholder is replaced, and placeholders not present are left alone. Consumption and points
 * messages share the split of the member's name into first character and rest.
 */
#include "sales/consumption_sms.h"

#include <QStringView>

namespace {

// The first character of a name, a character outside the basic plane included.
qsizetype firstCharacterLength(const QString &name)
{
    if (name.isEmpty())
        return 0;
    // A high surrogate followed by a second unit counts as one character, so a character outside
    // the basic plane is never split between the two parts.
    return name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
}

} // namespace

void ReplaceNamePlaceholders(QString &text, const QString &memberName)
{
    const QString name = memberName.trimmed();
    const qsizetype first = firstCharacterLength(name);
    text.replace(QStringLiteral("<%姓名%>"), name);
    // Example: a two-character name gives its first character for <%姓%> and the other for <%名%>.
    // An empty name empties all three placeholders.
    text.replace(QStringLiteral("<%姓%>"), name.left(first));
    text.replace(QStringLiteral("<%名%>"), name.mid(first));
}

QString ConsumptionSmsText(const QString &messageTemplate, const ConsumptionSmsValues &values)
{
    QString text = messageTemplate;
    text.replace(QStringLiteral("<%消费时间%>"), values.billDate.toString(u"yyyy年MM月dd日"));
    text.replace(QStringLiteral("<%消费金额%>"), values.amountDueText.trimmed());
    text.replace(QStringLiteral("<%卡内金额%>"), values.balanceText.trimmed());
    // The unit is always 元 here; the count-card text uses 次 instead.
    text.replace(QStringLiteral("<%次/元%>"), QStringLiteral("元"));
    text.replace(QStringLiteral("<%本次获得积分%>"), QString::number(values.pointsEarned));
    text.replace(QStringLiteral("<%手机号%>"), values.mobile.trimmed());
    ReplaceNamePlaceholders(text, values.memberName);
    return text;
}

QString PointsSmsText(const QString &messageTemplate, const PointsSmsValues &values)
{
    const QString name = values.memberName.trimmed();
    const qsizetype first = firstCharacterLength(name);
    QString text = messageTemplate;
    text.replace(QStringLiteral("<%消费时间%>"), values.date.toString(u"yyyy年MM月dd日"));
    text.replace(QStringLiteral("<%姓名%>"), name);
    text.replace(QStringLiteral("<%手机号%>"), values.mobile.trimmed());
    text.replace(QStringLiteral("<%本次获得积分%>"), values.pointsEntered.trimmed());
    text.replace(QStringLiteral("<%姓%>"), name.left(first));
    text.replace(QStringLiteral("<%名%>"), name.mid(first));
    // <%卡内积分%> gets the total as a whole number, while the points entered are passed through as
    // trimmed text.
    text.replace(QStringLiteral("<%卡内积分%>"), QString::number(values.total));
    return text;
}
