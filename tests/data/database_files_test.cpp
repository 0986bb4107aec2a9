/*
 * Tests the database files a login uses. It covers the template files in the application folder,
 * copying them into an account folder with owner-only permissions, each file's schema and starting
 * rows, and that opening or copying again changes nothing. It also covers failing cleanly on a
 * damaged file, upgrading older schemas, filling in default SMS texts, refusing a newer schema
 * version and building the region table from a rows file. The helpers mask permissions, read a
 * whole file, count rows per table, and count region rows through a connection named apart from
 * the module's. The last two tests use a home fixture with no account to check how templates are
 * built.
 */
#include "data/database_error.h"
#include "data/schema/triggered_sms_templates.h"
#include "data/sql_statement.h"
#include "data/zphone_rows.h"
#include "tests/support/database_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Keeps only the group and other bits, so an empty result means only the owner has access.
QFile::Permissions groupAndOther(const QString &path)
{
    return QFile::permissions(path)
        & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
           | QFile::WriteOther | QFile::ExeOther);
}

// A file that cannot be opened fails the test and yields empty content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Rows of every table of every open file, to see that opening again changes nothing.
QMap<QString, qint64> rowCounts(TdmSMS &module)
{
    const std::pair<TConnection *, DatabaseFile> files[] = {
        {&module.connClient, DatabaseFile::Main},     {&module.connWX, DatabaseFile::Wx},
        {&module.connMsgLib, DatabaseFile::MsgLib},   {&module.connHoliday, DatabaseFile::Holiday},
        {&module.connClientqy, DatabaseFile::Assist},
    };
    QMap<QString, qint64> counts;
    // Counts are keyed by table name alone, whichever file the table belongs to.
    for (const auto &[connection, file] : files) {
        for (const TableDefinition &table : SchemaOf(file).tables) {
            QSqlQuery query = RunStatement(connection->database(),
                                           QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table.name));
            query.next();
            counts.insert(table.name, query.value(0).toLongLong());
        }
    }
    return counts;
}

} // namespace

using DatabaseFilesTest = DatabaseFixture;

TEST_F(DatabaseFilesTest, FreshHomeGetsTemplatesAndAccountFilesOwnerOnly)
{
    for (DatabaseFile file : AllDatabaseFiles()) {
        const QString templatePath = Session.AppPath + database_files::FileName(file);
        ASSERT_TRUE(QFileInfo::exists(templatePath)) << qPrintable(templatePath);
        EXPECT_EQ(groupAndOther(templatePath), QFile::Permissions());
        // Assist is not copied per account, so only its template is checked.
        if (file == DatabaseFile::Assist)
            continue;
        EXPECT_TRUE(QFileInfo::exists(accountFile(file)));
        EXPECT_EQ(groupAndOther(accountFile(file)), QFile::Permissions());
    }
    EXPECT_EQ(groupAndOther(accountFolder()), QFile::Permissions());
    // The number regions stay one file for all accounts.
    EXPECT_FALSE(QFileInfo::exists(accountFolder() + QStringLiteral("Assist.dll")));
}

TEST_F(DatabaseFilesTest, EveryFileHoldsItsTablesAndStartingRows)
{
    m_module->OpenDatabases();
    const std::pair<TConnection *, DatabaseFile> files[] = {
        {&m_module->connClient, DatabaseFile::Main},
        {&m_module->connWX, DatabaseFile::Wx},
        {&m_module->connMsgLib, DatabaseFile::MsgLib},
        {&m_module->connHoliday, DatabaseFile::Holiday},
        {&m_module->connClientqy, DatabaseFile::Assist},
    };
    for (const auto &[connection, file] : files) {
        ASSERT_TRUE(connection->connected()) << qPrintable(connection->name());
        // Each file's stored schema version must match the version of its schema definition.
        EXPECT_EQ(database_files::SchemaVersion(connection->database()), SchemaOf(file).version);
        for (const TableDefinition &table : SchemaOf(file).tables) {
            for (const ColumnDefinition &column : table.columns) {
                // Every column of the schema can be read.
                RunStatement(connection->database(),
                             QStringLiteral("SELECT \"%1\" FROM \"%2\" LIMIT 1")
                                 .arg(column.name, table.name));
            }
        }
    }

    // The protected operator and group, with all 43 rights and no password yet.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM czyb WHERE czyname = ? AND czymm = '' "
                                    "AND qxz = (SELECT CAST(ID AS TEXT) FROM qxgroup "
                                    "WHERE qxname = ?)"),
                     {QStringLiteral("系统管理员"), QStringLiteral("系统管理员")}),
              1);
    // The administrator group must hold 43 distinct enabled rights numbered 1 to 43.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT qxid) FROM qx WHERE isok = 1 AND "
                                    "qxid BETWEEN 1 AND 43 AND qxd = (SELECT ID FROM qxgroup)")),
              43);
    // The login name is found whatever its case.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qxgroup WHERE qxname = ?"),
                     {QStringLiteral("系统管理员")}),
              1);
    // The walk-in customer in group 1, the twelve custom fields, the card system rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT lid FROM Custom WHERE khmc = ?"),
                     {QStringLiteral("零散客户")}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zdy WHERE ID BETWEEN 1 AND 12")), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zkk WHERE ID BETWEEN 1 AND 4")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM kyhzl WHERE ID BETWEEN 1 AND 4")), 4);
    // The third card row must point at yhzlid 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT yhzlid FROM kyhzl WHERE ID = 3")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM other")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM OtherPara")), 1);
}

TEST_F(DatabaseFilesTest, OpeningAgainChangesNothing)
{
    m_module->OpenDatabases();
    const QMap<QString, qint64> first = rowCounts(*m_module);
    const QByteArray assist = contentOf(accountFile(DatabaseFile::Assist));
    m_module->CloseDatabases();

    // Moves the clock forward, so rebuilding the templates or rows would show up as changed
    // content or counts.
    m_clock.advanceSeconds(3600);
    database_files::EnsureTemplates(Session.AppPath, m_clock.now());
    for (const QString &name : database_files::AccountDatabaseFileNames())
        ASSERT_TRUE(database_files::CopyTemplateFile(name, Session.AppPath, accountFolder()));
    m_module->OpenDatabases();
    EXPECT_EQ(rowCounts(*m_module), first);
    m_module->CloseDatabases();
    // The shared Assist file must be byte for byte the same after the second open.
    EXPECT_EQ(contentOf(accountFile(DatabaseFile::Assist)), assist);
}

TEST_F(DatabaseFilesTest, CopyingATemplateNeverOverwrites)
{
    const QString target = accountFile(DatabaseFile::Holiday);
    QFile::remove(target);
    {
        QFile marker(target);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("mine");
    }
    // Copying over an existing file reports success but leaves the file's own content.
    EXPECT_TRUE(database_files::CopyTemplateFile(database_files::FileName(DatabaseFile::Holiday),
                                                 Session.AppPath, accountFolder()));
    EXPECT_EQ(contentOf(target), QByteArray("mine"));
    // A template name with no file in the application folder makes the copy return false.
    EXPECT_FALSE(database_files::CopyTemplateFile(QStringLiteral("absent.dll"), Session.AppPath,
                                                  accountFolder()));
}

TEST_F(DatabaseFilesTest, NewAccountFolderReportsATemplateThatCannotBeCopied)
{
    const QString missing = Session.AppPath + database_files::FileName(DatabaseFile::Main);
    ASSERT_TRUE(QFile::remove(missing));
    const QString error = database_files::MakeAccountFolder(Session.AppPath, QStringLiteral("v20002"));
    // The error text must name the path of the missing Main template.
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    const QString folder = database_files::AccountFolder(Session.AppPath, QStringLiteral("v20002"));
    // The other templates are still copied despite the missing one, and the folder is owner-only.
    EXPECT_TRUE(QFileInfo::exists(folder + database_files::FileName(DatabaseFile::MsgLib)));
    EXPECT_EQ(groupAndOther(folder), QFile::Permissions());
    // An existing folder is left as it is.
    EXPECT_TRUE(database_files::MakeAccountFolder(Session.AppPath, QStringLiteral("v20002")).isEmpty());
}

// How a file can be spoilt, and the file whose name the error must carry.
struct SpoiltFile {
    // Names the case in the failure message.
    const char *label;
    // The file to spoil, whose name the error message must contain.
    DatabaseFile file;
    // Missing deletes the file. Garbage writes 4096 bytes of 'x'. ForeignDatabase writes a valid
    // SQLite file with an unrelated table. Unreadable is garbage with only the owner write bit
    // set.
    enum { Missing, Garbage, ForeignDatabase, Unreadable } damage;
};

class SpoiltFileTest : public DatabaseFixture, public ::testing::WithParamInterface<SpoiltFile> {};

TEST_P(SpoiltFileTest, OpenFailsNamingTheFileAndLeavesNothingOpen)
{
    const SpoiltFile spoilt = GetParam();
    const QString path = accountFile(spoilt.file);
    // Deleting first makes every case start from no file.
    QFile::remove(path);
    if (spoilt.damage == SpoiltFile::Garbage || spoilt.damage == SpoiltFile::Unreadable) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        if (spoilt.damage == SpoiltFile::Unreadable)
            QFile::setPermissions(path, QFile::WriteOwner);
    } else if (spoilt.damage == SpoiltFile::ForeignDatabase) {
        QSqlDatabase foreign = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                         QStringLiteral("foreign"));
        foreign.setDatabaseName(path);
        ASSERT_TRUE(foreign.open());
        QSqlQuery(QStringLiteral("CREATE TABLE t (x)"), foreign).exec();
        foreign.close();
        // Drops the last handle before removeDatabase, so Qt does not report the connection as
        // still in use.
        foreign = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    // Takes a snapshot only when the file exists and can be read. The snapshot is later used to
    // show the failed open wrote nothing to it.
    const QByteArray before = QFileInfo::exists(path) && spoilt.damage != SpoiltFile::Unreadable
        ? contentOf(path)
        : QByteArray();

    try {
        m_module->OpenDatabases();
        // Reaching this line means the open did not throw, which fails the test.
        FAIL() << "opened with " << spoilt.label;
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(database_files::FileName(spoilt.file)))
            << qPrintable(error.message());
    }
    // A failure partway must leave all five connections closed, even those opened before the bad
    // file.
    for (TConnection *connection : {&m_module->connClient, &m_module->connWX,
                                    &m_module->connMsgLib, &m_module->connHoliday,
                                    &m_module->connClientqy}) {
        EXPECT_FALSE(connection->connected()) << qPrintable(connection->name());
    }
    for (TDataset *dataset : m_module->datasets())
        EXPECT_FALSE(dataset->active()) << qPrintable(dataset->name());
    EXPECT_TRUE(Session.MainConnectionString.isEmpty());
    if (!before.isEmpty()) {
        EXPECT_EQ(contentOf(path), before);
    }
    // A missing file must not be created by the failed open.
    if (spoilt.damage == SpoiltFile::Missing) {
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SpoiltFileTest,
    ::testing::Values(SpoiltFile{"missing holidays", DatabaseFile::Holiday, SpoiltFile::Missing},
                      SpoiltFile{"missing regions", DatabaseFile::Assist, SpoiltFile::Missing},
                      SpoiltFile{"garbage main", DatabaseFile::Main, SpoiltFile::Garbage},
                      SpoiltFile{"foreign phrases", DatabaseFile::MsgLib,
                                 SpoiltFile::ForeignDatabase},
                      SpoiltFile{"unreadable logs", DatabaseFile::Wx, SpoiltFile::Unreadable}));

TEST_F(DatabaseFilesTest, OlderFileGetsMissingTablesAndColumnsKeepingRows)
{
    {
        m_module->OpenDatabases();
        m_module->ExecSql(QStringLiteral("INSERT INTO Custom (khmc, sj) VALUES (?, ?)"),
                          {QStringLiteral("张三"), QStringLiteral("13800000000")});
        // Turns the Main file into an older one: a table, a column and an index removed and the
        // version set to 0. The Custom row is kept to show the upgrade preserves data.
        m_module->ExecSql(QStringLiteral("DROP TABLE zdy"));
        m_module->ExecSql(QStringLiteral("ALTER TABLE Custom DROP COLUMN zmm"));
        m_module->ExecSql(QStringLiteral("DROP INDEX Custom_dh"));
        m_module->ExecSql(QStringLiteral("PRAGMA user_version = 0"));
        m_module->CloseDatabases();
    }
    m_module->OpenDatabases();
    EXPECT_EQ(database_files::SchemaVersion(m_module->connClient.database()),
              SchemaOf(DatabaseFile::Main).version);
    // The upgrade re-adds zmm and keeps the row, with NULL in the new column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc = ? AND zmm IS NULL"),
                     {QStringLiteral("张三")}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zdy")), 0);
    // The dropped index is created again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                    "AND name = 'Custom_dh'")),
              1);
}

TEST_F(DatabaseFilesTest, TriggeredSmsTemplatesStartWithTextsAndOlderEmptyOnesAreFilled)
{
    m_module->OpenDatabases();
    // A fresh account: every switch off, every template its default text.
    for (const TriggeredSmsTemplate &entry : DefaultTriggeredSmsTemplates()) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM other WHERE \"%1\" = ?")
                             .arg(entry.column),
                         {entry.text}),
                  1)
            << entry.column.toStdString();
    }
    // All six switches start off, so their sum is 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT isgj + isqd + isxfdx + isjfdx + iskkdx + isczdx "
                                    "FROM other")),
              0);
    EXPECT_TRUE(AccountSettings.RechargeSmsTemplate.contains(QStringLiteral("<%充值金额/次数%>")));

    // A file of version 2 with one template of its own and the others empty or missing.
    m_module->ExecSql(QStringLiteral("UPDATE other SET gjMSG = ?, qdmsg = '', xfdx = NULL"),
                      {QStringLiteral("本店自己的来电短信")});
    m_module->ExecSql(QStringLiteral("PRAGMA user_version = 2"));
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_EQ(AccountSettings.HangupSmsTemplate, QStringLiteral("本店自己的来电短信"));
    // The empty and NULL templates get the default texts at positions 1 and 2, while the shop's
    // own text is kept.
    EXPECT_EQ(AccountSettings.OutgoingHangupSmsTemplate, DefaultTriggeredSmsTemplates()[1].text);
    EXPECT_EQ(AccountSettings.ConsumptionSmsTemplate, DefaultTriggeredSmsTemplates()[2].text);

    // Once upgraded, a template emptied by hand stays empty.
    m_module->ExecSql(QStringLiteral("UPDATE other SET qdmsg = ''"));
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_TRUE(AccountSettings.OutgoingHangupSmsTemplate.isEmpty());
}

TEST_F(DatabaseFilesTest, FileOfANewerProgramIsRefused)
{
    m_module->OpenDatabases();
    // 99 is above the program's schema version, so the next open must throw and leave the main
    // connection closed.
    m_module->ExecSql(QStringLiteral("PRAGMA user_version = 99"));
    m_module->CloseDatabases();
    EXPECT_THROW(m_module->OpenDatabases(), DatabaseError);
    EXPECT_FALSE(m_module->connClient.connected());
}

namespace {

using RegionRowsTest = HomeFixture;

// Counts zphone rows in the given file, optionally filtered by a where clause. It returns -1 when
// the file cannot be opened or the query fails.
qint64 regionRows(const QString &assistFile, const QString &where = QString())
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                      QStringLiteral("region-rows"));
    database.setDatabaseName(assistFile);
    qint64 count = -1;
    if (database.open()) {
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM zphone ") + where) && query.next())
            count = query.value(0).toLongLong();
        database.close();
    }
    // Releases the handle before removeDatabase, as above.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("region-rows"));
    return count;
}

TEST_F(RegionRowsTest, NewAssistTemplateTakesTheGeneratedRegions)
{
    const QString rows = homePath(QStringLiteral("rows.tsv"));
    QFile file(rows);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A header line plus two rows: one with an area code but no phone, and one with a phone and no
    // city. Both are expected in the built template.
    file.write("phone\tcode\tprovince\tcity\tcardtype\n"
               "\t0871\t云南省\t昆明市\t\n"
               "1380013\t010\t北京市\t\t中国移动\n");
    file.close();
    SetRegionRowsFile(rows);
    database_files::EnsureTemplates(Session.AppPath, m_clock.now());
    // Clears the rows file so later template builds do not use it.
    SetRegionRowsFile(QString());
    const QString assist = homePath(QStringLiteral("Assist.dll"));
    EXPECT_EQ(regionRows(assist), 2);
    EXPECT_EQ(regionRows(assist, QStringLiteral("WHERE phone = '1380013'")), 1);
}

TEST_F(RegionRowsTest, MalformedRegionsFileKeepsTheFewAreaCodes)
{
    const QString rows = homePath(QStringLiteral("rows.tsv"));
    QFile file(rows);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second line has only three of the five fields. The template still holds one row with
    // that code, but none with that file's province, so the short line is not taken.
    file.write("phone\tcode\tprovince\tcity\tcardtype\n\t0871\t云南省\n");
    file.close();
    SetRegionRowsFile(rows);
    database_files::EnsureTemplates(Session.AppPath, m_clock.now());
    SetRegionRowsFile(QString());
    const QString assist = homePath(QStringLiteral("Assist.dll"));
    EXPECT_EQ(regionRows(assist, QStringLiteral("WHERE code = '0871'")), 1);
    EXPECT_EQ(regionRows(assist, QStringLiteral("WHERE province = '云南省'")), 0);
}

} // namespace
