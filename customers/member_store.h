#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class TdmSMS;

// Columns of a member row in the order they are written, their values bound.
using MemberColumns = std::vector<std::pair<QString, QVariant>>;

// The member row with that ID; nothing when there is none.
std::optional<QSqlRecord> LoadMember(TdmSMS &module, int memberId);

// In one transaction on connClient: the operation-log line, then the new row (no ID) or the
// update of the member with that ID. Returns the member's ID. Throws DatabaseError after
// rolling back, also when the member to update is gone.
int SaveMember(TdmSMS &module, std::optional<int> memberId, const QString &logText,
               const MemberColumns &columns);

// The card-opening SMS: the template with its placeholders replaced, in order, by today as
// "yyyy年MM月dd日", the name, the mobile, the card number, the family name and the given name.
QString CardOpenSmsText(const QString &messageTemplate, const QString &name,
                        const QString &mobile, const QString &cardNumber);
