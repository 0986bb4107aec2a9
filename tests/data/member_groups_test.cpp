/*
 * Builds a member-group hierarchy and checks how the data module loads, adds to, deletes from and
 * renames it. SetUp empties Custom and Customergroup, then adds 总店 at the root, 一区 and 二区 under it
 * and 一组 under 一区. It also adds one group made its own parent and one member per group. FillTree
 * turns LoadClientGroupTree's result into a QTreeWidget. The delete tests check the cascade into
 * members and hycz ledger rows, and that a trigger-forced failure of a delete or rename is rolled
 * back.
 */
#include "app/tree_filling.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "tests/support/database_fixture.h"

#include <QTreeWidget>

// Three levels of member groups, a sibling and a group whose parent chain loops.
class MemberGroupsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // The account's own default group and its walk-in member go first.
        m_module->ExecSql(QStringLiteral("DELETE FROM Custom"));
        m_module->ExecSql(QStringLiteral("DELETE FROM Customergroup"));
        // Each group's ID comes back from AddClientGroup and becomes the parent of the next level.
        m_top = addGroup(0, QStringLiteral("总店"));
        m_middle = addGroup(m_top, QStringLiteral("一区"));
        m_bottom = addGroup(m_middle, QStringLiteral("一组"));
        m_sibling = addGroup(m_top, QStringLiteral("二区"));
        // Added first under 999, which no group has, then made its own parent at 338, so its
        // parent chain loops and never reaches 0.
        m_loop = addGroup(999, QStringLiteral("环"));
        m_module->ExecSql(QStringLiteral("UPDATE Customergroup SET FatherID = ? WHERE ID = ?"),
                          {m_loop, m_loop});
        addMember(m_top, QStringLiteral("总店会员"));
        addMember(m_middle, QStringLiteral("一区会员"));
        // Only 一组's member gets a balance, 12.34. Everyone else gets Money(), so the delete test
        // expects exactly one ledger row.
        addMember(m_bottom, QStringLiteral("一组会员"), Money::parse(u"12.34"));
        addMember(m_sibling, QStringLiteral("二区会员"));
        addMember(m_loop, QStringLiteral("环会员"));
    }

    int addGroup(int father, const QString &name)
    {
        // A failed add prints the group's name, but the test still continues with the returned
        // value.
        const int id = m_module->AddClientGroup(father, name);
        EXPECT_GT(id, 0) << qPrintable(name);
        return id;
    }
    void addMember(int group, const QString &name, Money balance = Money())
    {
        // The card number is the name plus 卡, which the ledger check compares against.
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("lid"), group},
                   {QStringLiteral("khmc"), name},
                   {QStringLiteral("hykh"), name + QStringLiteral("卡")},
                   {QStringLiteral("knje"), MoneyValue(balance)}});
    }
    qint64 count(const QString &table)
    {
        // Table names cannot be bound as parameters, so the name is appended to the SQL text;
        // callers pass only literal table names.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }

    int m_top = 0;
    int m_middle = 0;
    int m_bottom = 0;
    int m_sibling = 0;
    int m_loop = 0;
};

TEST_F(MemberGroupsTest, TreeLoadsEveryLevelEndsOnALoopAndOpensTheFirstMembers)
{
    QTreeWidget tree;
    FillTree(&tree, m_module->LoadClientGroupTree());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("会员管理"));
    // The top node is a synthetic root with node id 0, opened on load.
    EXPECT_EQ(root->data(0, TreeNodeIdRole).toInt(), 0);
    EXPECT_TRUE(root->isExpanded());
    // Only 总店 hangs under the root; the looping group, whose chain never reaches 0, is not placed
    // in the tree.
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem *top = root->child(0);
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("一区"));
    EXPECT_EQ(top->child(1)->data(0, TreeNodeIdRole).toInt(), m_sibling);
    ASSERT_EQ(top->child(0)->childCount(), 1);
    EXPECT_EQ(top->child(0)->child(0)->data(0, TreeNodeIdRole).toInt(), m_bottom);
    // The deepest group is shown with image index 1.
    EXPECT_EQ(top->child(0)->child(0)->data(0, TreeImageIndexRole).toInt(), 1);
    // The load also fills qryClient, here with all five members.
    EXPECT_EQ(m_module->qryClient.recordCount(), 5);

    for (int member = 0; member < 120; ++member)
        addMember(m_top, QStringLiteral("会员%1").arg(member));
    m_module->LoadClientGroupTree();
    // With 125 members, qryClient stops at 100 rows, and its first row is the first member added
    // to 总店.
    EXPECT_EQ(m_module->qryClient.recordCount(), 100);
    EXPECT_EQ(m_module->qryClient.value(0, QStringLiteral("khmc")).toString(),
              QStringLiteral("总店会员"));
}

TEST_F(MemberGroupsTest, AddRefusesANameTheParentHasWithoutCase)
{
    EXPECT_GT(m_module->AddClientGroup(m_top, QStringLiteral("A")), 0);
    // -2 means the parent already has that name; the check ignores case, so "a" is refused too.
    EXPECT_EQ(m_module->AddClientGroup(m_top, QStringLiteral("A")), -2);
    EXPECT_EQ(m_module->AddClientGroup(m_top, QStringLiteral("a")), -2);
    // The same name under a different parent is accepted and filed under that parent.
    const int other = m_module->AddClientGroup(m_sibling, QStringLiteral("A"));
    EXPECT_GT(other, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FatherID FROM Customergroup WHERE ID = ?"), {other}),
              m_sibling);
}

TEST_F(MemberGroupsTest, DeleteTakesTheSubgroupsAndTheirMembersAndLedgersTheBalances)
{
    // qryClient is opened on every member first, so the delete can be seen refreshing it to 3
    // rows.
    m_module->OpenAllClients();
    // Deleting 一区 also removes 一组 below it and the members of both groups: 5 groups and 5 members
    // each drop to 3.
    m_module->DeleteClientGroup(m_middle);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Customergroup WHERE ID IN (?, ?)"),
                     {m_middle, m_bottom}),
              0);
    EXPECT_EQ(count(QStringLiteral("Customergroup")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc IN (?, ?, ?)"),
                     {QStringLiteral("总店会员"), QStringLiteral("二区会员"),
                      QStringLiteral("环会员")}),
              3);
    EXPECT_EQ(count(QStringLiteral("Custom")), 3);
    EXPECT_EQ(m_module->qryClient.recordCount(), 3);
    // The one member with a balance leaves its card-ledger row.
    QSqlQuery ledger = RunStatement(m_module->connClient.database(),
                                    QStringLiteral("SELECT * FROM hycz"));
    ASSERT_TRUE(ledger.next());
    EXPECT_EQ(ledger.value("hymc").toString(), QStringLiteral("一组会员"));
    EXPECT_EQ(ledger.value("hykh").toString(), QStringLiteral("一组会员卡"));
    // sjje is the balance negated and oldje the balance before deletion.
    EXPECT_EQ(StoredMoney(ledger.value("sjje")), Money::parse(u"-12.34"));
    EXPECT_EQ(StoredMoney(ledger.value("oldje")), Money::parse(u"12.34"));
    EXPECT_EQ(ledger.value("czlx").toString(), QStringLiteral("手动删除会员"));
    // The members without a balance leave no ledger row.
    EXPECT_FALSE(ledger.next());

    // A loop ends; group 0 takes only the members filed under 0.
    m_module->DeleteClientGroup(m_loop);
    EXPECT_EQ(count(QStringLiteral("Customergroup")), 2);
    addMember(0, QStringLiteral("无组"));
    // Group 0 is no stored row, so only 无组, filed under 0, goes: members go from 3 back to 2, and
    // groups stay at 2.
    m_module->DeleteClientGroup(0);
    EXPECT_EQ(count(QStringLiteral("Custom")), 2);
    EXPECT_EQ(count(QStringLiteral("Customergroup")), 2);
}

TEST_F(MemberGroupsTest, FailingDeleteAndRenameLeaveEveryRow)
{
    // Aborts every delete on Customergroup, so the cascade fails partway.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Customergroup "
                                     "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // A DatabaseError escapes, no transaction is left open, and no member, group or ledger row has
    // changed.
    EXPECT_THROW(m_module->DeleteClientGroup(m_middle), DatabaseError);
    EXPECT_FALSE(m_module->connClient.inTransaction());
    EXPECT_EQ(count(QStringLiteral("Custom")), 5);
    EXPECT_EQ(count(QStringLiteral("Customergroup")), 5);
    EXPECT_EQ(count(QStringLiteral("hycz")), 0);

    // Gives 一区's member a lidtext, so the rename has a Custom row to update and the trigger at 457
    // makes it fail.
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET lidtext = ? WHERE lid = ?"),
                      {QStringLiteral("一区"), m_middle});
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuseText BEFORE UPDATE ON Custom "
                                     "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The rename returns false and is undone as a whole: no group ends up named 东区.
    EXPECT_FALSE(m_module->RenameClientGroup(m_middle, QStringLiteral("一区"),
                                             QStringLiteral("东区")));
    EXPECT_FALSE(m_module->connClient.inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Customergroup WHERE groupName = ?"),
                     {QStringLiteral("东区")}),
              0);
    m_module->ExecSql(QStringLiteral("DROP TRIGGER refuseText"));
    // Without the trigger, the same rename updates both the group and the member's lidtext.
    EXPECT_TRUE(m_module->RenameClientGroup(m_middle, QStringLiteral("一区"),
                                            QStringLiteral("东区")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE lidtext = ?"),
                     {QStringLiteral("东区")}),
              1);
}
