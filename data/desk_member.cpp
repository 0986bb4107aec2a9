/*
 * The one counter member lives in a function-local static. clear and ResetDeskMember both empty it
 * and emit changed, but only ResetDeskMember puts the captions back to their defaults and empties
 * the remark.
 */
#include "data/desk_member.h"

void ConsumptionDeskMember::clear()
{
    // These are saved first because assigning a fresh DeskMemberLabels below would reset them.
    const QString remark = labels.bsSkinMemo1;
    const QString balanceCaption = labels.bsSkinLabel5;
    const QString totalCaption = labels.bsSkinLabel13;
    labels = DeskMemberLabels{};
    labels.bsSkinMemo1 = remark;
    labels.bsSkinLabel5 = balanceCaption;
    labels.bsSkinLabel13 = totalCaption;
    MemberPassword.clear();
    DeskMemberMobile.clear();
    MemberDiscountRate = Money::fromWhole(1);
    emit changed();
}

ConsumptionDeskMember &DeskMember()
{
    static ConsumptionDeskMember desk;
    return desk;
}

void ResetDeskMember()
{
    ConsumptionDeskMember &desk = DeskMember();
    desk.labels = DeskMemberLabels{};
    desk.MemberPassword.clear();
    desk.MemberDiscountRate = Money::fromWhole(1);
    desk.DeskMemberMobile.clear();
    emit desk.changed();
}
