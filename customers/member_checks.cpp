/*
 * Holds the member editor's checks before a save. Masking needs all of three things: the hide
 * option on, a started session and the right missing. The input checks run in a fixed order, and
 * the first failure's message is returned. Date boxes map blank forms to NULL and reject texts
 * that parse to no valid date.
 */
#include "customers/member_checks.h"

#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "core/rights.h"
#include "core/session.h"
#include "data/mobile_numbers.h"
#include "data/text_routines.h"

bool NumbersMasked()
{
    // Before the session starts, numbers are shown unmasked whatever the option says.
    return MainWindowState.HideNumbers && Session.SessionStarted
           && !HasRight(Right::DeleteMemberAndShowMobile);
}

namespace {

bool validMobile(const QString &text, bool newMember, bool optional)
{
    // An existing member's field still holding the mask passes, because the stored number is kept.
    if (!newMember && text == MaskedNumber)
        return true;
    // Only the second mobile may be left empty.
    if (optional && text.isEmpty())
        return true;
    return IsMobileNumber(text.trimmed());
}

} // namespace

QString CheckMemberInput(const MemberCheckInput &input)
{
    if (input.password != input.passwordAgain)
        return QStringLiteral("会员卡密码不一致");
    if (input.name.trimmed().isEmpty())
        return QStringLiteral("姓名不能为空。");
    if (!validMobile(input.mobile, input.newMember, false)
        || !validMobile(input.mobile2, input.newMember, true))
        return QStringLiteral("无效的手机或者小灵通号码。");
    if (input.groupId.isEmpty() && input.groupName.isEmpty())
        return QStringLiteral("会员类别必须选择。");
    if (!input.withoutCard && input.cardNumber.isEmpty())
        return QStringLiteral("会员卡号必须填。");
    return QString();
}

bool MemberDateValue(const QString &text, QVariant &value)
{
    const QString trimmed = text.trimmed();
    // Blank forms mean NULL: an empty box, the bare mask "-  -", or a text starting "00" such as
    // "0000-00-00".
    if (trimmed.isEmpty() || trimmed == QLatin1String("-  -") || trimmed.startsWith(u"00")) {
        value = QVariant();
        return true;
    }
    const std::optional<QDate> date = datetime::ParseDate(NormaliseDateText(trimmed));
    // On failure the value is left as it was.
    if (!date || !date->isValid())
        return false;
    value = datetime::StoredDate(*date);
    return true;
}
