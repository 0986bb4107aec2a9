#pragma once

#include <QString>

#include <vector>

class TdmSMS;

// The default walk-in customer; the member list's commands never move or delete it.
inline const QString WalkInCustomerName = QStringLiteral("零散客户");

// Writes of the member list's commands, each in one transaction on connClient; a failure
// rolls back whole and throws DatabaseError. The walk-in customer is skipped by each.

// Per member, in order: the log line "删除会员：" + name, its card-ledger row when its
// balance is not zero, and the member.
void DeleteListedMembers(TdmSMS &module, const std::vector<int> &memberIds);

// Moves the members into the group (lid and lidtext). With a log text, it is written too.
void MoveMembers(TdmSMS &module, const std::vector<int> &memberIds, int groupId,
                 const QString &groupName, const QString &logText = QString());

// The members that the duplicate filter removes, by ascending ID: of the members other than
// the walk-in customer that share a mobile number (never an empty one), all but the one with
// the highest ID.
std::vector<int> DuplicateMemberIds(TdmSMS &module);

// Deletes exactly those members with their card-ledger rows, and logs "过滤重新客户信息".
void DeleteDuplicateMembers(TdmSMS &module, const std::vector<int> &memberIds);

// The statement that lists the members by ID, in the given order ("SELECT Custom.* ..."),
// and its one bound value.
QString MembersInOrderStatement();
QString MemberIdList(const std::vector<int> &memberIds);
