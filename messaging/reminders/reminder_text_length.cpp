/*
 * Measures reminder texts for the length line shown under them. Owner notices are measured by
 * expanding their in-memory copy through the TdmSMS expander matched by column name. Member
 * greetings are cut so that each "<%...%>" placeholder is a piece of its own: placeholders are
 * counted by PlaceholderWidth and other pieces by characters. LengthLine compares a length with
 * one SMS part's limit and words the result.
 */
#include "messaging/reminders/reminder_text_length.h"

#include "data/TdmSMS.h"
#include "messaging/sms_page/sms_text_parts.h"

#include <QRegularExpression>

namespace {

// The member count handed to every expander, so a notice is measured as it would be sent to 999
// members.
constexpr int NoticeSampleCount = 999;

} // namespace

int NoticeLength(const QString &column)
{
    using Expander = void (TdmSMS::*)(int, QString &) const;
    const std::pair<const char16_t *, Expander> expanders[] = {
        {u"BirthDayMSG", &TdmSMS::ExpandBirthdayMsg}, {u"CustomDateMSG", &TdmSMS::ExpandCustomDateMsg},
        {u"zdymsg1", &TdmSMS::ExpandZdyMsg1},         {u"zdymsg2", &TdmSMS::ExpandZdyMsg2},
        {u"zdymsg3", &TdmSMS::ExpandZdyMsg3},         {u"JiFenMSG", &TdmSMS::ExpandJiFenMsg},
    };
    for (const auto &[name, expand] : expanders) {
        if (column != QStringView(name))
            continue;
        QString text;
        // Without the data module the text stays empty, so a known column measures 0, not -1.
        if (dmSMS)
            (dmSMS->*expand)(NoticeSampleCount, text);
        return static_cast<int>(text.length());
    }
    return -1;
}

int GreetingLength(const QString &text)
{
    QString cut = text;
    // Example: "Hi <%name%>!" becomes "Hi \n<%name%>\n!", which splits into "Hi ", "<%name%>" and
    // "!". That is 3 + PlaceholderWidth + 1. Line breaks disappear in the split, so they add
    // nothing.
    cut.replace(QStringLiteral("<%"), QStringLiteral("\n<%"));
    cut.replace(QStringLiteral("%>"), QStringLiteral("%>\n"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    int length = 0;
    for (const QString &piece : cut.split(lineBreak)) {
        if (piece.startsWith(QStringLiteral("<%"), Qt::CaseInsensitive))
            length += PlaceholderWidth(piece);
        else
            length += static_cast<int>(piece.length());
    }
    return length;
}

QString LengthLine(int length, int smsPartLength)
{
    // Example: with a part length of 70, a length of 71 gives the warning and 70 gives "共70字".
    if (length > smsPartLength)
        return QStringLiteral("内容超长，应小于%1字。").arg(smsPartLength);
    return QStringLiteral("共%1字").arg(length);
}
