/*
 * Turns a failed driver step into a DatabaseError whose text the user can read. DatabaseFailure
 * logs the native code, both driver texts and the statement as a warning. It then joins three
 * parts: the step, a phrase chosen by the statement's first word, and the words picked from
 * SQLite's primary result code.
 */
#include "data/database_failure.h"

#include <QDebug>

namespace {

// SQLite's primary result codes (the low byte of an extended code).
enum SqliteCode {
    SqliteError = 1,
    SqliteNoMemory = 7,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteInputOutput = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCannotOpen = 14,
    SqliteConstraint = 19,
    SqliteNotADatabase = 26,
};

// What the statement was doing, by its first word.
QString operationOf(const QString &statement)
{
    // Only the first space-separated word counts, upper-cased, so "  select ..." reads as a read;
    // any other word, such as INSERT or UPDATE, counts as saving, and an empty statement adds no
    // phrase.
    const QString word = statement.trimmed().section(u' ', 0, 0).toUpper();
    if (word.isEmpty())
        return QString();
    if (word == u"SELECT" || word == u"WITH" || word == u"PRAGMA")
        return QStringLiteral("读取数据时");
    return QStringLiteral("保存数据时");
}

} // namespace

QString DatabaseFailureWords(const QSqlError &error)
{
    bool numeric = false;
    // Masking keeps the primary code, so an extended code such as 2067 gives 19, the constraint
    // case. A native code that is not a number goes to the general words.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    switch (numeric ? code : 0) {
    case SqliteBusy:
    case SqliteLocked:
        return QStringLiteral("数据库正忙（正被其他程序或操作使用），请稍后再试。");
    case SqliteFull:
        return QStringLiteral("磁盘已满，数据无法写入。");
    case SqliteReadOnly:
        return QStringLiteral("数据库文件只读，无法写入。");
    case SqliteInputOutput:
        return QStringLiteral("读写数据库文件出错。");
    case SqliteCorrupt:
    case SqliteNotADatabase:
        return QStringLiteral("数据库文件已损坏。");
    case SqliteCannotOpen:
        return QStringLiteral("数据库文件无法打开。");
    case SqliteConstraint:
        return QStringLiteral("数据被数据库拒绝（与已有记录冲突或不符合规则）。");
    case SqliteNoMemory:
        return QStringLiteral("内存不足。");
    case SqliteError:
        return QStringLiteral("数据库语句无法执行（数据库结构与程序不符）。");
    default:
        return QStringLiteral("数据库出错。");
    }
}

DatabaseError DatabaseFailure(const QString &step, const QSqlError &error,
                              const QString &statement)
{
    qWarning().noquote() << "database:" << step << "|" << error.nativeErrorCode()
                         << error.databaseText() << "|" << error.driverText() << "|"
                         << statement;
    return DatabaseError(step + QStringLiteral("：") + operationOf(statement)
                         + DatabaseFailureWords(error));
}
