#pragma once

#include "customers/card_settings_rules.h"

#include <QString>

#include <optional>

class TdmSMS;

// The two tables of the card settings: discount schemes (kyhzl) and card levels (zkk).
enum class CardTable { Schemes, Levels };

// Rows 1 to 4 of either table come with the account and are never deleted.
bool IsSystemCardRow(qint64 id);

// A scheme as the dialog gives it; the kind decides yhzl, yhzlid and yhl.
struct SchemeRow {
    QString name;
    SchemeKind kind = SchemeKind::Deposit;
    SchemeAmounts amounts;
    QString description;
};

// A level as the dialog gives it: zkl is the rate text as typed.
struct LevelRow {
    QString name;
    QString rate;
    int low = 0;
    int high = 0;
};

// The rows by their ID; nothing when there is none. A scheme whose yhzlid is no kind reads
// as a deposit scheme.
std::optional<SchemeRow> LoadScheme(TdmSMS &module, qint64 id);
std::optional<LevelRow> LoadLevel(TdmSMS &module, qint64 id);

// True when a row of the table other than `ownId` carries the name, compared without case.
bool CardNameTaken(TdmSMS &module, CardTable table, const QString &name,
                   std::optional<qint64> ownId = std::nullopt);

// In one transaction on connClient: the new row (no id) or the row by its id, then the
// operation-log line. Returns the row's ID. Throws DatabaseError after rolling back, also
// when the row to change is gone.
qint64 SaveScheme(TdmSMS &module, std::optional<qint64> id, const SchemeRow &row,
                  const QString &logText);
qint64 SaveLevel(TdmSMS &module, std::optional<qint64> id, const LevelRow &row,
                 const QString &logText);

// Deletes the row and writes the log line in one transaction; throws DatabaseError after
// rolling back.
void DeleteCardRow(TdmSMS &module, CardTable table, qint64 id, const QString &logText);
