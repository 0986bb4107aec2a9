#include "data/kept_statements.h"
#include "data/sql_statement.h"
#include "data/unsynced_commits.h"
#include "tests/support/database_fixture.h"

namespace {

class BulkWritesTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
    }
    QSqlDatabase database() { return m_module->connClient.database(); }
    int syncLevel()
    {
        QSqlQuery query = RunStatement(database(), QStringLiteral("PRAGMA synchronous"));
        return query.next() ? query.value(0).toInt() : -1;
    }
};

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
            EXPECT_TRUE(kept == nullptr || query.result() == kept);
            kept = query.result();
        }
        // Another connection prepares its own.
        QSqlQuery other = RunStatement(m_module->connWX.database(), QStringLiteral("SELECT 1"));
        EXPECT_NE(other.result(), kept);
    }
    // Outside the scope each run prepares anew; the kept read (left mid-way) was reset, so the
    // table can go.
    EXPECT_NE(RunStatement(database(), select, {1}).result(), kept);
    EXPECT_NO_THROW(RunStatement(database(), QStringLiteral("DROP TABLE scratch")));
}

TEST_F(BulkWritesTest, UnsyncedCommitsLastWhileTheScopeLives)
{
    const int former = syncLevel();
    ASSERT_GT(former, 1);
    {
        const UnsyncedCommits unsynced(m_module->connClient);
        EXPECT_EQ(syncLevel(), 1);
    }
    EXPECT_EQ(syncLevel(), former);
}

} // namespace
