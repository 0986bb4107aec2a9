#pragma once

#include <QString>

#include <array>
#include <utility>
#include <vector>

// The 43 rights of a rights group, by their fixed numbers. Every subsystem uses these
// numbers; the rights editor's tick box of right n is LBQXn.
enum class Right : int {
    AddMember = 1,
    ChangeMember = 2,
    DeleteMemberAndShowMobile = 3,
    MoveMemberGroup = 4,
    AddMemberGroup = 5,
    ChangeMemberGroup = 6,
    DeleteMemberGroup = 7,
    MemberRecharge = 8,
    MemberCardSettings = 9,
    ImportMembers = 10,
    FilterDuplicateMembers = 11,
    MemberAnalysisExport = 12,
    AddGoods = 13,
    ChangeGoods = 14,
    DeleteGoods = 15,
    MoveGoodsGroup = 16,
    AddGoodsGroup = 17,
    ChangeGoodsGroup = 18,
    ImportGoods = 19,
    DeleteGoodsGroup = 20,
    PurchaseAndReturn = 21,
    SendPlainSms = 22,
    SendPersonalSms = 23,
    ReminderSmsAndPoints = 24,
    QuerySendRecords = 25,
    SendRecordStatistics = 26,
    Holidays = 27,
    PhraseLibrary = 28,
    HangUpSms = 29,
    IncomingCallQuery = 30,
    RechargeStatistics = 31,
    PointsStatistics = 32,
    PurchaseStatistics = 33,
    ConsumptionStatistics = 34,
    ConsumptionSms = 35,
    ConsumptionPoints = 36,
    OperatorAdministration = 37,
    ReceiptPrinting = 38,
    DatabaseBackup = 39,
    OperatorLog = 40,
    AlertWindowOptions = 41,
    OtherOptions = 42,
    ChangeSmsAccountPassword = 43,
};

inline constexpr int RightCount = 43;

// The caption of a right's tick box ("增加会员"); empty outside 1 to 43.
QString RightCaption(int right);
inline QString RightCaption(Right right) { return RightCaption(static_cast<int>(right)); }

// The boxes of the rights editor: caption and the first and last right they hold.
struct RightGroupBox {
    QString caption;
    int first = 0;
    int last = 0;
};
const std::vector<RightGroupBox> &RightGroupBoxes();

// True when the operator holds the right (rights outside 1 to 43 are never held).
bool HasRight(Right right);

// The rights of a group from its rows (right number, isok): every right off first, then a
// right is on for a non-zero isok. Numbers outside 1 to 43 are ignored.
std::array<bool, RightCount + 1> RightsFromRows(const std::vector<std::pair<int, int>> &rows);
