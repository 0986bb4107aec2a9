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
    if (!database.transaction()) {
        *error = database.lastError().text();
        return -1;
    }
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("INSERT INTO zphone (phone, code, province, city, cardtype) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    int rows = 0;
    int lineNumber = 1;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 5) {
            *error = QStringLiteral("%1 line %2: expected 5 fields").arg(path).arg(lineNumber);
            database.rollback();
            return -1;
        }
        for (int index = 0; index < 5; ++index)
            insert.bindValue(index, QString::fromUtf8(fields[index]));
        if (!insert.exec()) {
            *error = insert.lastError().text();
            database.rollback();
            return -1;
        }
        ++rows;
    }
    if (!database.commit()) {
        *error = database.lastError().text();
        database.rollback();
        return -1;
    }
    return rows;
}
