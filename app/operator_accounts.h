#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// An operator row of czyb as the forms use it; the password never leaves the table.
struct OperatorRecord {
    qint64 id = 0;
    QString name;
    QString phone;
    QString address;
    QString remark;
    QString group;
};

// The operator with that ID; nothing when there is none.
std::optional<OperatorRecord> FindOperator(qint64 id);
// True when another operator (not `exceptId`) already has the name (trimmed, without case).
bool OperatorNameTaken(const QString &name, qint64 exceptId = 0);

// The login's check of an operator: the trimmed name and the trimmed password against the
// stored salted hash (an operator without a password takes only an empty one). Gives the
// operator's stored name and group when they match.
struct OperatorLogin {
    QString name;
    int group = 0;
};
std::optional<OperatorLogin> CheckOperatorLogin(const QString &name, const QString &password);
// The same on a given connection to the account's main file (the login has no connClient yet).
std::optional<OperatorLogin> CheckOperatorLogin(const QSqlDatabase &database, const QString &name,
                                                const QString &password);

// What the login says when the operators cannot be read (`reason`, in words): the account
// database is damaged.
QString OperatorTableDamagedText(const QString &reason);

// Loads OperatorRights from the qx rows of a group: every right off first, then a right is
// on for a non-zero isok.
void LoadOperatorRights(int group);
void LoadOperatorRights(const QSqlDatabase &database, int group);
