/*
 * Builds the hang-up SMS for a closed call. PrepareHangupSms normalizes the number and sorts the
 * call into missed, incoming or outgoing. It then takes that direction's template and switch from
 * AccountSettings and fills the template through ExpandHangupSms. The expander uses splitName to
 * get the name's first character and the rest, so a surrogate pair stays whole.
 */
#include "calls/hangup_sms.h"

#include "core/account_state.h"
#include "data/mobile_numbers.h"

#include <utility>

namespace {

// The first character of a name and the rest; a character outside the basic plane is one.
std::pair<QString, QString> splitName(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A high surrogate counts with the next unit only when a low surrogate follows; "张三丰" splits
    // into "张" and "三丰".
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1
                                    && name.at(1).isLowSurrogate()
                                ? 2
                                : 1;
    return {name.left(first), name.mid(first)};
}

} // namespace

QString ExpandHangupSms(QString text, const QString &dateText, const QString &phone,
                        const QString &field1, const QString &field2, const QString &name)
{
    // An empty name gives two empty strings, so the surname and given-name placeholders simply
    // disappear.
    const auto [surname, givenName] = splitName(name);
    // Each replacement scans the text left by the earlier ones, so an inserted value that contains
    // a later placeholder is expanded as well.
    text.replace(QStringLiteral("<%联系人.系统当前时间%>"), dateText);
    text.replace(QStringLiteral("<%联系人.手机号码%>"), phone);
    text.replace(QStringLiteral("<%联系人.挂机字段%>"), field1);
    text.replace(QStringLiteral("<%联系人.挂机字段2%>"), field2);
    text.replace(QStringLiteral("<%联系人.姓名%>"), name);
    text.replace(QStringLiteral("<%联系人.姓%>"), surname);
    text.replace(QStringLiteral("<%联系人.名%>"), givenName);
    return text;
}

HangupSms PrepareHangupSms(const HangupCall &call)
{
    HangupSms sms;
    sms.phone = call.phone.trimmed();
    const bool mobile = IsMobileNumberLoose(sms.phone);
    // The leading "0" is dropped only when IsMobileNumberLoose accepts the number; other numbers
    // keep it.
    if (mobile && sms.phone.startsWith(u'0'))
        sms.phone.remove(0, 1);
    const bool missed = call.status.contains(QStringLiteral("未接来电"));
    // A missed call counts as incoming, so it takes the incoming template and switch and the full
    // "yyyy年MM月dd日" date, but handOver stays false for it.
    const bool incoming = call.incoming || missed;
    // An incoming call's date reads "12月3日", the others' "2026年12月03日".
    const QString dateText = incoming && !missed
                                 ? QStringLiteral("%1月%2日")
                                       .arg(call.today.month())
                                       .arg(call.today.day())
                                 : call.today.toString(QStringLiteral("yyyy年MM月dd日"));
    const QString &messageTemplate = incoming ? AccountSettings.HangupSmsTemplate
                                              : AccountSettings.OutgoingHangupSmsTemplate;
    sms.text = ExpandHangupSms(messageTemplate, dateText, sms.phone, call.field1.trimmed(),
                               call.field2.trimmed(), call.name.trimmed());
    const bool switchedOn =
        incoming ? AccountSettings.HangupSmsOn : AccountSettings.OutgoingHangupSmsOn;
    // The text is built even when handOver is false, for example for a missed call or a number
    // that is not a mobile.
    sms.handOver = mobile && !missed && switchedOn;
    return sms;
}
