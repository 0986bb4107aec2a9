/*
 * Makes, copies, opens and closes the SQLite files described by DatabaseFileSchema. A new file is
 * built under a temporary ".new" name and renamed into place only after its schema, starting rows,
 * application_id and user_version are committed. Opening checks application_id and user_version,
 * switches to WAL, registers the SQL functions and upgrades an older file. Every connection is
 * named; CloseConnection releases kept statements before removing one, and ConnectionFor keeps one
 * connection per thread and path.
 */
#include "data/database_files.h"

#include "core/private_files.h"
#include "data/database_failure.h"
#include "data/kept_statements.h"
#include "data/sql_functions.h"
#include "data/sql_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace database_files {

namespace {

constexpr QFile::Permissions OwnerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

QSqlDatabase addConnection(const QString &connectionName, const QString &path)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    database.setDatabaseName(path);
    // The busy timeout lets a statement wait up to BusyTimeoutMilliseconds for another
    // connection's lock before it fails as busy.
    database.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMilliseconds));
    return database;
}

qint64 pragmaValue(const QSqlDatabase &database, const QString &pragma)
{
    QSqlQuery query = RunStatement(database, QStringLiteral("PRAGMA ") + pragma);
    return query.next() ? query.value(0).toLongLong() : 0;
}

bool tableExists(const QSqlDatabase &database, const QString &table)
{
    // The name compare ignores case, like the column check in upgrade, since SQLite table and
    // column names are not case-sensitive.
    QSqlQuery query = RunStatement(
        database,
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                       "COLLATE NOCASE"),
        {table});
    return query.next();
}

QStringList columnsOf(const QSqlDatabase &database, const QString &table)
{
    QSqlQuery query =
        RunStatement(database, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    QStringList columns;
    // Column 1 of table_info holds the column's name.
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

void createTable(const QSqlDatabase &database, const TableDefinition &table)
{
    RunStatement(database, CreateTableSql(table));
    for (const IndexDefinition &index : table.indexes)
        RunStatement(database, CreateIndexSql(table, index));
}

void createSchema(QSqlDatabase &database, const DatabaseFileSchema &schema)
{
    for (const TableDefinition &table : schema.tables)
        createTable(database, table);
}

// Brings a file of an older version up to the schema, keeping every row.
void upgrade(QSqlDatabase &database, const DatabaseFileSchema &schema, int fromVersion)
{
    // Every step runs in one transaction, and any throw rolls it all back and is rethrown, so a
    // failed upgrade leaves the file with its old columns and user_version.
    if (!database.transaction())
        throw DatabaseFailure(QStringLiteral("数据库升级失败"), database.lastError());
    try {
        for (const TableDefinition &table : schema.tables) {
            if (!tableExists(database, table.name)) {
                createTable(database, table);
                continue;
            }
            const QStringList existing = columnsOf(database, table.name);
            for (const ColumnDefinition &column : table.columns) {
                const bool present = existing.contains(column.name, Qt::CaseInsensitive);
                // A column is added only when it is newer than the file and absent. With
                // fromVersion 2, a column with since 3 is added, while one with since 2, or one
                // already present, is skipped.
                if (column.since <= fromVersion || present)
                    continue;
                ColumnDefinition added = column;
                // SQLite cannot add a column whose default is an expression.
                added.defaultNow = false;
                RunStatement(database, QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                                           .arg(table.name, ColumnSql(added)));
            }
            for (const IndexDefinition &index : table.indexes) {
                if (index.since > fromVersion)
                    RunStatement(database, CreateIndexSql(table, index));
            }
        }
        for (const UpgradeStep &step : schema.upgrades) {
            // Only steps newer than the file and not past the schema run, in list order: going
            // from 2 to schema 4, steps 3 and 4 run.
            if (step.version > fromVersion && step.version <= schema.version)
                step.run(database);
        }
        // user_version is written inside the transaction, so the file carries the new version only
        // when every change commits.
        RunStatement(database, QStringLiteral("PRAGMA user_version = %1").arg(schema.version));
        if (!database.commit())
            throw DatabaseFailure(QStringLiteral("数据库升级失败"), database.lastError());
    } catch (...) {
        database.rollback();
        throw;
    }
}

void checkAndPrepare(QSqlDatabase &database, const QString &path, const DatabaseFileSchema &schema)
{
    qint64 applicationId = 0;
    try {
        // A file SQLite cannot read makes this first read fail. That failure is reported as not
        // being a file of this system, the same as a wrong application_id.
        applicationId = pragmaValue(database, QStringLiteral("application_id"));
    } catch (const DatabaseError &) {
        throw DatabaseError(QStringLiteral("不是本系统的数据库文件：%1").arg(path));
    }
    if (applicationId != schema.applicationId)
        throw DatabaseError(QStringLiteral("不是本系统的数据库文件：%1").arg(path));
    const int version = static_cast<int>(pragmaValue(database, QStringLiteral("user_version")));
    // A newer file is refused before anything is changed. An older one is upgraded only after WAL
    // is on and the SQL functions are registered.
    if (version > schema.version) {
        throw DatabaseError(
            QStringLiteral("数据库文件由较新版本的程序建立，无法打开：%1").arg(path));
    }
    RunStatement(database, QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!RegisterSqlFunctions(database))
        throw DatabaseError(QStringLiteral("无法为数据库注册函数：%1").arg(path));
    if (version < schema.version)
        upgrade(database, schema, version);
}

} // namespace

QString FileName(DatabaseFile file)
{
    return SchemaOf(file).fileName;
}

QStringList AccountDatabaseFileNames()
{
    return {FileName(DatabaseFile::MsgLib), FileName(DatabaseFile::Holiday),
            FileName(DatabaseFile::Main), FileName(DatabaseFile::Wx)};
}

QString AccountFolder(const QString &appPath, const QString &account)
{
    return appPath + account + u'/';
}

void EnsureTemplates(const QString &programFolder, const QDateTime &now)
{
    if (!MakePrivateFolder(programFolder))
        throw DatabaseError(QStringLiteral("无法建立文件夹：%1").arg(programFolder));
    for (DatabaseFile file : AllDatabaseFiles()) {
        const QString path = programFolder + FileName(file);
        // Only missing files are built; an existing template is left as it is.
        if (!QFileInfo::exists(path))
            CreateDatabaseFile(file, path, now);
    }
}

void CreateDatabaseFile(DatabaseFile file, const QString &path, const QDateTime &now)
{
    const DatabaseFileSchema &schema = SchemaOf(file);
    // The file is built under path + ".new", so path only ever holds a committed file. A leftover
    // from an earlier failed build is removed first.
    const QString building = path + QStringLiteral(".new");
    QFile::remove(building);
    {
        // Owner-only from the first byte on.
        QFile empty(building);
        // NewOnly makes open fail if the file reappeared after the removal, and the permissions
        // are set before any data goes in.
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !empty.setPermissions(OwnerReadWrite)) {
            throw DatabaseError(QStringLiteral("无法建立数据库文件：%1").arg(path));
        }
    }
    static int counter = 0;
    // The counter gives each build its own connection name, so two builds never share one.
    const QString connectionName = QStringLiteral("telvoro-create-%1").arg(++counter);
    try {
        {
            QSqlDatabase database = addConnection(connectionName, building);
            if (!database.open())
                throw DatabaseFailure(QStringLiteral("数据库操作失败"), database.lastError());
            // application_id is set before the transaction, and the journal mode is switched to
            // WAL only after the commit, because SQLite cannot change into WAL inside a
            // transaction.
            RunStatement(database,
                         QStringLiteral("PRAGMA application_id = %1").arg(schema.applicationId));
            if (!database.transaction())
                throw DatabaseFailure(QStringLiteral("数据库操作失败"), database.lastError());
            createSchema(database, schema);
            if (schema.fillTemplate)
                schema.fillTemplate(database, now);
            RunStatement(database,
                         QStringLiteral("PRAGMA user_version = %1").arg(schema.version));
            if (!database.commit())
                throw DatabaseFailure(QStringLiteral("数据库操作失败"), database.lastError());
            RunStatement(database, QStringLiteral("PRAGMA journal_mode = WAL"));
            database.close();
        }
        // The handle's scope ended above, so no QSqlDatabase copy is alive when the connection is
        // removed.
        QSqlDatabase::removeDatabase(connectionName);
        // QFile::rename does not replace an existing file, so a path that appeared meanwhile makes
        // this fail and that file is kept.
        if (!QFile::rename(building, path))
            throw DatabaseError(QStringLiteral("文件已存在或无法改名"));
    } catch (const DatabaseError &error) {
        // Only DatabaseError is caught. The half-built file and its WAL and shared-memory files
        // are removed, and the error is rethrown naming the path.
        CloseConnection(connectionName);
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-wal"));
        QFile::remove(building + QStringLiteral("-shm"));
        throw DatabaseError(
            QStringLiteral("无法建立数据库文件：%1（%2）").arg(path, error.message()));
    }
}

bool CopyTemplateFile(const QString &fileName, const QString &programFolder,
                      const QString &accountFolder)
{
    const QString target = accountFolder + fileName;
    // An existing target is kept and counts as success, so a copy never overwrites account data.
    if (QFileInfo::exists(target))
        return true;
    const QString source = programFolder + fileName;
    if (!QFileInfo::exists(source))
        return false;
    if (!QFile::copy(source, target))
        return false;
    return MakeOwnerOnly(target);
}

QString MakeAccountFolder(const QString &programFolder, const QString &account)
{
    const QString folder = AccountFolder(programFolder, account);
    // An existing folder returns no text, without checking the files in it.
    if (QDir(folder).exists())
        return QString();
    if (!MakePrivateFolder(folder))
        return QStringLiteral("无法创建账号文件夹：%1").arg(folder);
    QStringList missing;
    for (const QString &file : {QStringLiteral("msglib.dll"), QStringLiteral("FeastDay.dll"),
                                QStringLiteral("netlkt.dll"), QStringLiteral("config.ini"),
                                QStringLiteral("netlktwx.dll")}) {
        // Every file is tried even after a failure, so the text lists each failed template path,
        // one per line.
        if (!CopyTemplateFile(file, programFolder, folder))
            missing << programFolder + file;
    }
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("无法把模板复制到账号文件夹 %1：\n%2").arg(folder, missing.join(u'\n'));
}

QSqlDatabase OpenDatabaseFile(const QString &connectionName, const QString &path,
                              DatabaseFile file)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QStringLiteral("数据库文件不存在：%1").arg(path));
    if (!info.isReadable() || !info.isWritable())
        throw DatabaseError(QStringLiteral("数据库文件无法读写：%1").arg(path));
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Group and other bits are removed before opening, and the result of MakeOwnerOnly does not
    // stop the open.
    if (info.permissions() & others)
        MakeOwnerOnly(path);
    try {
        QSqlDatabase database = addConnection(connectionName, path);
        if (!database.open()) {
            throw DatabaseFailure(QStringLiteral("无法打开数据库文件 %1").arg(path),
                                  database.lastError());
        }
        checkAndPrepare(database, path, SchemaOf(file));
        return database;
    } catch (...) {
        // Any failure closes and forgets the connection, so the same name can be added again.
        CloseConnection(connectionName);
        throw;
    }
}

void CloseConnection(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    // The connection's kept statements are released before it closes, and the handle leaves scope
    // before removeDatabase.
    KeptStatements::ReleaseConnection(connectionName);
    {
        QSqlDatabase database = QSqlDatabase::database(connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

namespace {

QString sharedConnectionName(const QString &connectionString)
{
    // The current thread's address is part of the name, which gives each thread its own connection
    // for the same path; Qt connections must be used in the thread that made them.
    return QStringLiteral("telvoro-shared-%1-%2")
        .arg(reinterpret_cast<quintptr>(QThread::currentThread()))
        .arg(connectionString);
}

} // namespace

QSqlDatabase ConnectionFor(const QString &connectionString)
{
    const QString name = sharedConnectionName(connectionString);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        // An open connection is reused. A registered but closed one is removed and opened again
        // with the full checks of OpenDatabaseFile.
        if (database.isOpen())
            return database;
        CloseConnection(name);
    }
    return OpenDatabaseFile(name, connectionString, DatabaseFile::Main);
}

void CloseConnectionFor(const QString &connectionString)
{
    CloseConnection(sharedConnectionName(connectionString));
}



int SchemaVersion(const QSqlDatabase &database)
{
    return static_cast<int>(pragmaValue(database, QStringLiteral("user_version")));
}

} // namespace database_files
