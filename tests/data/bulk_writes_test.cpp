#include "data/bulk_write_settings.h"
#include "data/database_error.h"
#include "data/kept_statements.h"
#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"

namespace {

class BulkWritesTest : public DatabaseFixture {
protected:
    // Runs the base setup before opening the databases, so every test here starts with the client
    // connection already connected.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
    }
    QSqlDatabase database() { return m_module->connClient.database(); }
    // Counts the rows of scratch, so it only works while a test has that table.
    qint64 scalarCount()
    {
        return RunScalar(database(), QStringLiteral("SELECT COUNT(*) FROM scratch")).toLongLong();
    }
    int pragma(const QString &name)
    {
        QSqlQuery query = RunStatement(database(), QStringLiteral("PRAGMA ") + name);
        return query.next() ? query.value(0).toInt() : -1;
    }
};

// With rows 1, 2 and 3 stored in ascending order, x >= from always puts the row equal to from
// first. For example, from = 2 yields 2 then 3, so the first value read is 2.
TEST_F(BulkWritesTest, KeptStatementsRunAgainWithNewValuesAndHoldNothingAfterwards)
{
    RunStatement(database(), QStringLiteral("CREATE TABLE scratch (x)"));
    for (const int value : {1, 2, 3})
        RunStatement(database(), QStringLiteral("INSERT INTO scratch VALUES (?)"), {value});
    const QString select = QStringLiteral("SELECT x FROM scratch WHERE x >= ? ORDER BY x");
    KeptStatements statements(database());
    const QSqlResult *kept = nullptr;
    {
        const UseKeptStatements use(statements);
        for (const int from : {2, 1, 3}) {
            QSqlQuery query = RunStatement(database(), select, {from});
            ASSERT_TRUE(query.next());
            EXPECT_EQ(query.value(0).toInt(), from);
            // The first pass has nothing to compare with. Each later pass must get back the same
            // result object, which shows the prepared statement is reused although its bound value
            // changes.
            EXPECT_TRUE(kept == nullptr || query.result() == kept);
            kept = query.result();
        }
        // Another connection prepares its own.
        QSqlQuery other = RunStatement(m_module->connWX.database(), QStringLiteral("SELECT 1"));
        // The kept statement belongs to the client connection only, so the same guard must not
        // hand it to connWX.
        EXPECT_NE(other.result(), kept);
    }
    // Outside the scope each run prepares anew; the kept read (left mid-way) was reset, so the
    // table can go.
    EXPECT_NE(RunStatement(database(), select, {1}).result(), kept);
    // The table can be dropped only if no statement is still reading it.
    EXPECT_NO_THROW(RunStatement(database(), QStringLiteral("DROP TABLE scratch")));
}

// Stores a range of value kinds with and without kept statements and expects identical reads. The
// values are a null, a null and an empty string, non-ASCII text, a large 64-bit integer, a bool, a
// double, a blob containing a zero byte and a date-time.
TEST_F(BulkWritesTest, KeptStatementsOfTheirOwnStoreAndReadAsTheDriverDoes)
{
    RunStatement(database(), QStringLiteral("CREATE TABLE scratch (ID INTEGER PRIMARY KEY, v)"));
    RunStatement(database(), QStringLiteral("CREATE UNIQUE INDEX scratch_v ON scratch (v)"));
    const QVariantList values = {QVariant(),
                                 QVariant(QString()),
                                 QVariant(QString::fromLatin1("")),
                                 QVariant(QStringLiteral("可乐")),
                                 QVariant(qint64(6900000000000)),
                                 QVariant(true),
                                 QVariant(12.5),
                                 QVariant(QByteArray("\x00\x01", 2)),
                                 QVariant(QDateTime(QDate(2026, 3, 15), QTime(9, 30, 5)))};
    // Inserts each value under ID offset + index, reads it back and deletes the row again. The
    // deletes leave the table empty, so the unique index on v cannot refuse a value already stored
    // by the earlier call with offset 100.
    const auto storeAll = [&](int offset) {
        QList<QVariant> read;
        for (qsizetype index = 0; index < values.size(); ++index) {
            const qint64 id = InsertRow(database(), QStringLiteral("scratch"),
                                        {{QStringLiteral("ID"), offset + index},
                                         {QStringLiteral("v"), values[index]}});
            // ID is an INTEGER PRIMARY KEY, so the row id InsertRow returns must be the given ID.
            // For example, offset 100 and index 3 give 103.
            EXPECT_EQ(id, offset + index);
            read.append(RunScalar(database(), QStringLiteral("SELECT v FROM scratch WHERE ID = ?"),
                                  {id}));
            RunCommand(database(), QStringLiteral("DELETE FROM scratch WHERE ID = ?"), {id});
        }
        // A read that finds no row must give a null QVariant on both paths.
        EXPECT_EQ(RunScalar(database(), QStringLiteral("SELECT v FROM scratch WHERE ID = -1")),
                  QVariant());
        return read;
    };
    // This baseline uses no kept statements, since no guard is alive yet.
    const QList<QVariant> throughTheDriver = storeAll(100);
    KeptStatements statements(database());
    QList<QVariant> keptApart;
    {
        const UseKeptStatements use(statements);
        keptApart = storeAll(200);
        // A refused row throws as through the driver, and the statement runs on afterwards.
        InsertRow(database(), QStringLiteral("scratch"), {{QStringLiteral("v"), 1}});
        EXPECT_THROW(InsertRow(database(), QStringLiteral("scratch"), {{QStringLiteral("v"), 1}}),
                     DatabaseError);
        EXPECT_NO_THROW(InsertRow(database(), QStringLiteral("scratch"), {{QStringLiteral("v"), 2}}));
    }
    // The values are compared by nullness, text and bytes, so both paths must agree in all three
    // views of every value.
    ASSERT_EQ(keptApart.size(), throughTheDriver.size());
    for (qsizetype index = 0; index < keptApart.size(); ++index) {
        EXPECT_EQ(keptApart[index].isNull(), throughTheDriver[index].isNull()) << index;
        EXPECT_EQ(keptApart[index].toString(), throughTheDriver[index].toString()) << index;
        EXPECT_EQ(keptApart[index].toByteArray(), throughTheDriver[index].toByteArray()) << index;
    }
    // The refusal is the same without the guard. The table keeps just the rows v = 1 and v = 2,
    // hence a count of 2.
    EXPECT_THROW(InsertRow(database(), QStringLiteral("scratch"), {{QStringLiteral("v"), 1}}),
                 DatabaseError);
    EXPECT_EQ(scalarCount(), 2);

    // Statements kept apart let go of a connection that closes under them.
    {
        const UseKeptStatements use(statements);
        EXPECT_EQ(scalarCount(), 2);
        // The connection closes while the guard is still alive. Leaving the scope afterwards must
        // not fail, and the connection must stay closed.
        m_module->connClient.close();
    }
    EXPECT_FALSE(m_module->connClient.connected());
}

TEST_F(BulkWritesTest, BulkWriteSettingsLastWhileTheScopeLives)
{
    struct Setting {
        const char *name;
        int during;
    };
    // Commits without waiting for the disk, journals in memory, a 64 MiB page cache.
    const Setting settings[] = {{"synchronous", 1}, {"temp_store", 2}, {"cache_size", -65536}};
    QList<int> former;
    for (const Setting &setting : settings) {
        former.append(pragma(QString::fromLatin1(setting.name)));
        ASSERT_NE(former.last(), setting.during) << setting.name;
    }
    {
        const BulkWriteSettings bulk(m_module->connClient);
        for (const Setting &setting : settings)
            EXPECT_EQ(pragma(QString::fromLatin1(setting.name)), setting.during) << setting.name;
        // A setting already past what a bulk write needs is left alone.
        RunStatement(database(), QStringLiteral("PRAGMA cache_size = -100000"));
        {
            // A negative cache_size is a size in KiB, so -100000 is larger than -65536. The inner
            // guard must keep the larger value.
            const BulkWriteSettings inner(m_module->connClient);
            EXPECT_EQ(pragma(QStringLiteral("cache_size")), -100000);
        }
        // Ending the inner guard must not restore anything, because that guard changed nothing.
        EXPECT_EQ(pragma(QStringLiteral("cache_size")), -100000);
    }
    for (qsizetype index = 0; index < former.size(); ++index)
        EXPECT_EQ(pragma(QString::fromLatin1(settings[index].name)), former[index])
            << settings[index].name;
}

TEST_F(BulkWritesTest, ASavepointJournalledInMemoryRollsBackAsBefore)
{
    RunStatement(database(), QStringLiteral("CREATE TABLE scratch (x)"));
    {
        const BulkWriteSettings bulk(m_module->connClient);
        // A savepoint larger than a journal kept in memory before it spills still rolls back.
        RunStatement(database(), QStringLiteral("BEGIN"));
        RunStatement(database(), QStringLiteral("INSERT INTO scratch VALUES (1)"));
        RunStatement(database(), QStringLiteral("SAVEPOINT row"));
        // Writes 200 rows of 4000 zero bytes each, about 800 KB inside the savepoint.
        for (int n = 0; n < 200; ++n)
            RunStatement(database(), QStringLiteral("INSERT INTO scratch VALUES (zeroblob(4000))"));
        // Rolling back to the savepoint drops the 200 blob rows but keeps the first row. The
        // commit therefore leaves one row, with MAX(x) equal to 1.
        RunStatement(database(), QStringLiteral("ROLLBACK TO row"));
        RunStatement(database(), QStringLiteral("RELEASE row"));
        RunStatement(database(), QStringLiteral("COMMIT"));
    }
    QSqlQuery rows = RunStatement(database(), QStringLiteral("SELECT COUNT(*), MAX(x) FROM scratch"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    EXPECT_EQ(rows.value(1).toInt(), 1);
    // Finishing the query releases its read, so the DROP that follows is not blocked.
    rows.finish();
    RunStatement(database(), QStringLiteral("DROP TABLE scratch"));
}

} // namespace
