#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TConnection;

// The member fields an import offers, how source values become column values, and the
// writer that stores imported rows on the member connection.

struct ImportField {
    QString caption;
    // The Custom column the field is stored in.
    QString column;
};

// The 22 fixed fields, then one line per custom field of zdy ("自定义." + name) by its ID.
std::vector<ImportField> MemberImportFields(const QSqlDatabase &database);

// One source row: its fields from the first column on. A field past the end of a row is an
// error (a short text line); a sheet row always has every column of the sheet.
using ImportSourceRow = QStringList;

struct ImportTarget {
    QString groupId;
    QString groupName;
};

// What one source row became: the column values to store, or nothing when it is skipped,
// and the log lines it gave.
struct ImportedRow {
    std::optional<std::vector<std::pair<QString, QVariant>>> columns;
    QStringList log;
    QString name;
};

// mapping[n] is the 0-based source column of field line n, or nothing.
ImportedRow ConvertImportRow(const std::vector<ImportField> &fields,
                             const std::vector<std::optional<int>> &mapping,
                             const ImportSourceRow &source, const ImportTarget &target);

// Stores converted rows in Custom, one slice in one transaction. A row the database refuses
// is logged and left out. Throws DatabaseError when a transaction cannot begin or commit.
class MemberImportWriter {
public:
    explicit MemberImportWriter(TConnection &connection) : m_connection(connection) {}
    // Returns the number of rows stored; failures add their log lines.
    int storeSlice(const std::vector<ImportedRow> &rows, QStringList &log);

private:
    TConnection &m_connection;
};

// Imports the source rows from `first` to `last` (exclusive) in slices of `sliceRows`, each
// committed before `afterSlice` runs with the count so far and the slice's log lines; false
// from it stops the import. A slice that cannot be committed is logged and ends the import.
// Returns the number of rows stored.
struct MemberImportRun {
    std::vector<ImportField> fields;
    std::vector<std::optional<int>> mapping;
    ImportTarget target;
    int sliceRows = 500;
};
int RunMemberImport(const MemberImportRun &run, TConnection &connection, int first, int last,
                    const std::function<ImportSourceRow(int)> &rowAt,
                    const std::function<bool(int count, const QStringList &log)> &afterSlice);
