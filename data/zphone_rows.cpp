/*
 * Loads the zphone table from a tab-separated rows file, and keeps the process-wide path of the
 * region rows file. LoadZphoneRows checks the header, opens a savepoint and inserts each
 * five-field line through one prepared statement. It releases the savepoint only when every line
 * went in. Any failure rolls back to the savepoint, sets *error and returns -1. The region path is
 * a function-local static written by SetRegionRowsFile and read by RegionRowsFile.
 */
#include "data/zphone_rows.h"

#include "data/resource_path.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

QString ZphoneRowsPath()
{
    return ReadOnlyResourcePath(QStringLiteral("zphone.tsv"));
}

int LoadZphoneRows(QSqlDatabase &database, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return -1;
    }
    const QByteArray header = file.readLine().trimmed();
    if (header != "phone\tcode\tprovince\tcity\tcardtype") {
        *error = QStringLiteral("%1 is no zphone file").arg(path);
        return -1;
    }
    // A savepoint works inside the caller's transaction as well as alone.
    QSqlQuery savepoint(database);
    if (!savepoint.exec(QStringLiteral("SAVEPOINT zphone_rows"))) {
        *error = savepoint.lastError().text();
        return -1;
    }
    // Rolling back and then releasing leaves no rows from this call and removes the savepoint from
    // any enclosing transaction.
    auto undo = [&database] {
        QSqlQuery rollback(database);
        rollback.exec(QStringLiteral("ROLLBACK TO zphone_rows"));
        rollback.exec(QStringLiteral("RELEASE zphone_rows"));
    };
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("INSERT INTO zphone (phone, code, province, city, cardtype) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    int rows = 0;
    int lineNumber = 1;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        // Only the newline is chopped, so a carriage return before it stays in the last field.
        // Blank lines are skipped and not counted.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 5) {
            *error = QStringLiteral("%1 line %2: expected 5 fields").arg(path).arg(lineNumber);
            undo();
            return -1;
        }
        for (int index = 0; index < 5; ++index)
            insert.bindValue(index, QString::fromUtf8(fields[index]));
        if (!insert.exec()) {
            *error = insert.lastError().text();
            undo();
            return -1;
        }
        ++rows;
    }
    // Releasing folds the rows into the caller's transaction, or commits them when none is open.
    if (!savepoint.exec(QStringLiteral("RELEASE zphone_rows"))) {
        *error = savepoint.lastError().text();
        undo();
        return -1;
    }
    return rows;
}

namespace {

QString &regionRowsFile()
{
    // Starts empty; SetRegionRowsFile replaces it.
    static QString path;
    return path;
}

} // namespace

void SetRegionRowsFile(const QString &path)
{
    regionRowsFile() = path;
}

QString RegionRowsFile()
{
    return regionRowsFile();
}
