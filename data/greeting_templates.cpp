/*
 * Maps each OtherPara column name to member pointers into TelvoroAccountSettings, so one lookup
 * reads or writes the right field of AccountSettings. Number columns also point at a list field,
 * which SetGreetingTemplate refills from the text so the text and the list stay in step; message
 * columns carry a null list pointer.
 */
#include "data/greeting_templates.h"

#include "core/account_state.h"

#include <QRegularExpression>

#include <array>

namespace {

// One column: its name, its text field, and its list field, or null when the column holds no
// numbers.
struct TemplateColumn {
    const char16_t *column;
    QString TelvoroAccountSettings::*text;
    QStringList TelvoroAccountSettings::*numbers;
};

using Settings = TelvoroAccountSettings;

const std::array<TemplateColumn, 17> Columns{{
    {u"BirthdayMobiles", &Settings::BirthdayMobiles, &Settings::BirthdayMobileList},
    {u"CustomDateMobiles", &Settings::CustomDateMobiles, &Settings::CustomDateMobileList},
    {u"zdyphone1", &Settings::zdyphone1, &Settings::zdyphone1List},
    {u"zdyphone2", &Settings::zdyphone2, &Settings::zdyphone2List},
    {u"zdyphone3", &Settings::zdyphone3, &Settings::zdyphone3List},
    {u"JiFenMobiles", &Settings::JiFenMobiles, &Settings::JiFenMobileList},
    {u"BirthDayMSG", &Settings::BirthDayMSG, nullptr},
    {u"CustomDateMSG", &Settings::CustomDateMSG, nullptr},
    {u"zdymsg1", &Settings::zdymsg1, nullptr},
    {u"zdymsg2", &Settings::zdymsg2, nullptr},
    {u"zdymsg3", &Settings::zdymsg3, nullptr},
    {u"JiFenMSG", &Settings::JiFenMSG, nullptr},
    {u"Birthday2ClientMsg", &Settings::Birthday2ClientMsg, nullptr},
    {u"zdymsg1ClientMsg", &Settings::zdymsg1ClientMsg, nullptr},
    {u"zdymsg2ClientMsg", &Settings::zdymsg2ClientMsg, nullptr},
    {u"zdymsg3ClientMsg", &Settings::zdymsg3ClientMsg, nullptr},
    {u"zdymsg4ClientMsg", &Settings::zdymsg4ClientMsg, nullptr},
}};

// A linear, case-sensitive search over the seventeen entries. It returns null for an unknown name,
// and every public function treats that as no column.
const TemplateColumn *findColumn(const QString &column)
{
    for (const TemplateColumn &entry : Columns) {
        if (column == QStringView(entry.column))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool IsGreetingTemplateColumn(const QString &column)
{
    return findColumn(column) != nullptr;
}

bool IsGreetingNumberColumn(const QString &column)
{
    const TemplateColumn *entry = findColumn(column);
    return entry && entry->numbers;
}

QStringList GreetingNumberLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // \r\n comes first in the alternation so a Windows line break counts once. "a\r\nb\r\n" splits
    // into a, b and an empty last piece that is dropped; a text that is a lone break still yields
    // one empty entry.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString GreetingTemplate(const QString &column)
{
    const TemplateColumn *entry = findColumn(column);
    return entry ? AccountSettings.*(entry->text) : QString();
}

void SetGreetingTemplate(const QString &column, const QString &text)
{
    const TemplateColumn *entry = findColumn(column);
    if (!entry)
        return;
    AccountSettings.*(entry->text) = text;
    if (entry->numbers)
        AccountSettings.*(entry->numbers) = GreetingNumberLines(text);
}
