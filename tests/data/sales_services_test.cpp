/*
 * Exercises the sales data module against a database seeded with one member row. The areas covered
 * are the consumption, balance and points writers, monthly sales and recharge totals, goods-group
 * management and its tree, and the upgrade of an older main file. Results are read back with plain
 * SQL on the module's client connection, so the checks go by stored columns rather than by the
 * module's own readers. Writers are checked for the values they store, and for raising
 * DatabaseError when a transaction is open but not when none is. The fixture clock decides the
 * stamps they write.
 */
#include "app/tree_filling.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "tests/support/database_fixture.h"

#include <QSqlRecord>
#include <QTreeWidget>

// Opens the module's databases and seeds one member, whose id each test passes to the writers as
// text.
class SalesServicesTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // These starting values are what later checks compare against to prove that a failed write
        // changed nothing: points 10, card balance 100.5, hyje 20 and a card level.
        m_memberId = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                               {{QStringLiteral("khmc"), QStringLiteral("张三")},
                                {QStringLiteral("hyjf"), 10},
                                {QStringLiteral("kmc"), QStringLiteral("普通卡")},
                                {QStringLiteral("knje"), MoneyValue(Money::parse(u"100.5"))},
                                {QStringLiteral("hyje"), MoneyValue(Money::fromWhole(20))}});
    }

    QSqlRecord member()
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT * FROM Custom WHERE ID = ?"),
                                       {m_memberId});
        // A missing row fails the check here, but the record is still returned to the caller.
        EXPECT_TRUE(query.next());
        return query.record();
    }
    // The writers take the member id as text, so the numeric id is given in its decimal form.
    QString memberId() const { return QString::number(m_memberId); }

    // Returns the new group id; a non-positive result, such as -2 for a duplicate name, is
    // reported together with the group name.
    int addGroup(int father, const QString &name)
    {
        const int id = m_module->AddGoodsGroup(father, name);
        EXPECT_GT(id, 0) << qPrintable(name);
        return id;
    }
    // Inserts goods directly. lidtext is a group name copied onto the goods row and may differ
    // from the group's real name, which the rename test relies on.
    void addGoods(int group, const QString &groupName, const QString &name, int stock)
    {
        InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                  {{QStringLiteral("pid"), group},
                   {QStringLiteral("lidtext"), groupName},
                   {QStringLiteral("spmc"), name},
                   {QStringLiteral("sl"), stock}});
    }

    qint64 m_memberId = 0;
};

TEST_F(SalesServicesTest, ConsumptionWriterSetsTheMembersValues)
{
    m_clock.set(QDateTime(QDate(2026, 5, 1), QTime(8, 9, 10)));
    // The third argument lands in hyje, the fourth is parsed into knje and the fifth becomes kmc;
    // all four decimal places of 120.0001 survive the round trip.
    m_module->UpdateClientAfterConsumption(42, memberId(), Money::parse(u"120.0001"),
                                           QStringLiteral("80.25"), QStringLiteral("金卡"));
    QSqlRecord row = member();
    EXPECT_EQ(row.value("hyjf").toInt(), 42);
    EXPECT_EQ(StoredMoney(row.value("hyje")), Money::parse(u"120.0001"));
    EXPECT_EQ(StoredMoney(row.value("knje")), Money::parse(u"80.25"));
    EXPECT_EQ(row.value("kmc").toString(), QStringLiteral("金卡"));
    // xfsj is stamped from the fixture clock in the stored yyyy-MM-dd HH:mm:ss form.
    EXPECT_EQ(row.value("xfsj").toString(), QStringLiteral("2026-05-01 08:09:10"));

    // Points system off, blank level and empty balance leave those columns alone.
    MainWindowState.NoPointsSystem = true;
    m_module->UpdateClientAfterConsumption(99, memberId(), Money::fromWhole(130),
                                           QString(), QStringLiteral("  "));
    row = member();
    EXPECT_EQ(row.value("hyjf").toInt(), 42);
    // Only hyje changes on this second call, to 130.
    EXPECT_EQ(StoredMoney(row.value("hyje")), Money::fromWhole(130));
    EXPECT_EQ(StoredMoney(row.value("knje")), Money::parse(u"80.25"));
    EXPECT_EQ(row.value("kmc").toString(), QStringLiteral("金卡"));
}

TEST_F(SalesServicesTest, BalanceAndPointsWriters)
{
    // The change is added to the stored balance with four-place precision: 100.5 + (-0.5001) =
    // 99.9999.
    m_module->AddToCardBalance(memberId(), Money::parse(u"-0.5001"));
    EXPECT_EQ(StoredMoney(member().value("knje")), Money::parse(u"99.9999"));

    // Points and amount are passed as text and stored as an integer and as money; fdid receives
    // the member id and jfrq the given time in stored form.
    m_module->InsertPointsRecord(memberId(), QStringLiteral("15"), QStringLiteral("张三"),
                                 QStringLiteral("消费积分"), QStringLiteral("XF1"),
                                 QStringLiteral("15.75"),
                                 QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
    QSqlQuery points = RunStatement(m_module->connClient.database(),
                                    QStringLiteral("SELECT * FROM hyjf"));
    ASSERT_TRUE(points.next());
    EXPECT_EQ(points.value("fdid").toString(), memberId());
    EXPECT_EQ(points.value("sjjf").toInt(), 15);
    EXPECT_EQ(points.value("jfrq").toString(), QStringLiteral("2026-05-01 08:00:00"));
    EXPECT_EQ(points.value("jftype").toString(), QStringLiteral("消费积分"));
    EXPECT_EQ(points.value("bz").toString(), QStringLiteral("XF1"));
    EXPECT_EQ(StoredMoney(points.value("jfje")), Money::parse(u"15.75"));
    EXPECT_FALSE(points.next());
}

TEST_F(SalesServicesTest, WriterFailuresRaiseInsideATransactionOnly)
{
    const QString unknown = QStringLiteral("999999");
    // This is built fresh for each loop, so both loops run the same four failing calls. They are
    // an unknown member, a balance text that is not a number, a member id that is not a number,
    // and a points text that is not a number.
    auto failures = [&]() {
        return std::vector<std::function<void()>>{
            [&] {
                m_module->UpdateClientAfterConsumption(1, unknown, Money(), QString(),
                                                       QString());
            },
            [&] {
                m_module->UpdateClientAfterConsumption(1, memberId(), Money(),
                                                       QStringLiteral("八十"), QString());
            },
            [&] { m_module->AddToCardBalance(QStringLiteral("1 OR 1=1"), Money::fromWhole(5)); },
            [&] {
                m_module->InsertPointsRecord(memberId(), QStringLiteral("many"), QString(),
                                             QString(), QString(), QStringLiteral("1"),
                                             QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
            },
        };
    };
    // Outside a transaction, each failing writer returns without throwing.
    for (const auto &failure : failures())
        EXPECT_NO_THROW(failure());

    for (const auto &failure : failures()) {
        // Inside a transaction the same failures raise DatabaseError, and the rollback closes the
        // transaction before the next case.
        m_module->connClient.beginTransaction();
        EXPECT_THROW(failure(), DatabaseError);
        m_module->connClient.rollback();
    }
    // These checks cover both loops: neither the silent calls nor the rolled-back ones left
    // points, balance or points-record changes behind.
    const QSqlRecord row = member();
    EXPECT_EQ(row.value("hyjf").toInt(), 10);
    EXPECT_EQ(StoredMoney(row.value("knje")), Money::parse(u"100.5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hyjf")), 0);
}

TEST_F(SalesServicesTest, MonthlyTotalsRoundTheExactSums)
{
    // Writes one bill row with a stored date text and a money amount.
    auto bill = [&](const char *date, const char *amount) {
        InsertRow(m_module->connClient.database(), QStringLiteral("xfxx"),
                  {{QStringLiteral("xfrq"), QString::fromLatin1(date)},
                   {QStringLiteral("xfje"),
                    MoneyValue(Money::parse(QString::fromLatin1(amount)))}});
    };
    bill("2026-01-05 10:00:00", "10.25");
    bill("2026-01-31 23:59:59", "0.25");
    bill("2026-03-01 00:00:00", "0.3333");
    bill("2026-03-15 12:00:00", "0.3333");
    bill("2026-03-20 12:00:00", "0.3334");
    bill("2026-12-31 12:00:00", "-2.5");
    bill("2025-02-01 12:00:00", "1000");
    // Every entry starts as {7, 7}, which proves that GetMonthlySales overwrites all twelve months
    // and not just those that have bills.
    MonthlyTotals totals;
    totals.fill(MonthlyTotal{7, 7});
    m_module->GetMonthlySales(2026, totals);
    MonthlyTotals expected{};
    // January sums exactly to 10.25 + 0.25 = 10.5 before rounding to 11; the bill at 23:59:59 on
    // the last day still counts in January.
    expected[0] = MonthlyTotal{1, 11};
    // March sums to 0.3333 + 0.3333 + 0.3334 = 1.0000, giving 1; rounding each bill first would
    // have given 0.
    expected[2] = MonthlyTotal{3, 1};
    // A negative half rounds away from zero, so -2.5 gives -3, and the 2025 bill of 1000 is left
    // out of 2026.
    expected[11] = MonthlyTotal{12, -3};
    EXPECT_EQ(totals, expected);
    // A year with no bills resets every month to a default total, month number included, even
    // after a year that had data.
    m_module->GetMonthlySales(2024, totals);
    EXPECT_EQ(totals, MonthlyTotals{});

    InsertRow(m_module->connClient.database(), QStringLiteral("hycz"),
              {{QStringLiteral("khrq"), QStringLiteral("2026-07-07 07:07:07")},
               {QStringLiteral("sjje"), MoneyValue(Money::parse(u"99.4999"))}});
    m_module->GetMonthlyRecharges(2026, totals);
    expected = MonthlyTotals{};
    // 99.4999 rounds down to 99; recharges are summed from hycz by khrq and sjje.
    expected[6] = MonthlyTotal{7, 99};
    EXPECT_EQ(totals, expected);
}

TEST_F(SalesServicesTest, GoodsGroupsAddRenameAndList)
{
    const int drinks = addGroup(0, QStringLiteral("饮料"));
    // A second group with the same name under the same parent is refused with -2.
    EXPECT_EQ(m_module->AddGoodsGroup(0, QStringLiteral("饮料")), -2);
    const int juice = addGroup(drinks, QStringLiteral("果汁"));
    // The same name under another parent is allowed.
    addGroup(juice, QStringLiteral("饮料"));
    EXPECT_EQ(m_module->AddGoodsGroup(drinks, QStringLiteral("果汁")), -2);

    addGoods(drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 5);
    addGoods(drinks, QStringLiteral("旧名"), QStringLiteral("雪碧"), 7);
    addGoods(juice, QStringLiteral("饮料"), QStringLiteral("橙汁"), 11);
    addGoods(0, QString(), QStringLiteral("散货"), 100);

    // Returns the stock total of the group's own goods, 5 + 7 = 12, and lists those two rows in
    // spADOQuery; the juice goods (11), which sits under the child group, is not counted.
    EXPECT_EQ(m_module->OpenGoodsOfGroup(drinks), 12);
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 2);
    // For group 0, the three goods that sit in a group are listed and summed (5 + 7 + 11 = 23),
    // while the goods with pid 0 and stock 100 is not.
    EXPECT_EQ(m_module->OpenGoodsOfGroup(0), 23);
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 3);

    EXPECT_TRUE(m_module->RenameGoodsGroup(drinks, QStringLiteral("饮料"),
                                           QStringLiteral("酒水")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup WHERE groupName = ?"),
                     {QStringLiteral("酒水")}),
              1);
    // Only goods of that group whose text was the old name follow.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE lidtext = ?"),
                     {QStringLiteral("酒水")}),
              1);
    // The first drinks goods followed the rename to 酒水. The juice goods keeps 饮料 because it sits
    // in another group, and the drinks goods whose text was 旧名 is untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE lidtext = ?"),
                     {QStringLiteral("饮料")}),
              1);

    // A failing rename changes nothing and says so.
    m_module->ExecSql(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON spxx BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The trigger aborts every goods update, so the rename has to fail as a whole.
    EXPECT_FALSE(m_module->RenameGoodsGroup(drinks, QStringLiteral("酒水"),
                                            QStringLiteral("饮品")));
    // A failed rename leaves no transaction open, and the group row is not renamed either, so the
    // group and goods updates are undone together.
    EXPECT_FALSE(m_module->connClient.inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup WHERE groupName = ?"),
                     {QStringLiteral("饮品")}),
              0);
}

TEST_F(SalesServicesTest, GoodsGroupTreeAndDeletion)
{
    const int drinks = addGroup(0, QStringLiteral("饮料"));
    const int food = addGroup(0, QStringLiteral("食品"));
    const int juice = addGroup(drinks, QStringLiteral("果汁"));
    const int orange = addGroup(juice, QStringLiteral("橙汁类"));
    addGoods(drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 1);
    addGoods(juice, QStringLiteral("果汁"), QStringLiteral("苹果汁"), 1);
    addGoods(orange, QStringLiteral("橙汁类"), QStringLiteral("橙汁"), 1);
    addGoods(food, QStringLiteral("食品"), QStringLiteral("面包"), 1);
    // A parent chain that loops must not hang the tree.
    const int loopA = addGroup(999, QStringLiteral("环A"));
    m_module->ExecSql(QStringLiteral("UPDATE spgroup SET FatherID = ? WHERE ID = ?"),
                      {loopA, loopA});

    QTreeWidget tree;
    // Loading the tree also reopens spADOQuery on all goods, as the last two checks below show.
    FillTree(&tree, m_module->LoadGoodsGroupTree());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("商品管理"));
    EXPECT_EQ(root->data(0, TreeNodeIdRole).toInt(), 0);
    EXPECT_TRUE(root->isExpanded());
    // Only the two groups under parent 0 hang under the root; the self-parented group is left out
    // of the tree.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("饮料"));
    EXPECT_EQ(root->child(0)->data(0, TreeNodeIdRole).toInt(), drinks);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    // Depth follows the parent chain: drinks, then juice, then the orange group.
    EXPECT_EQ(root->child(0)->child(0)->child(0)->data(0, TreeNodeIdRole).toInt(), orange);
    EXPECT_EQ(m_module->spADOQuery.sql(), QStringLiteral("SELECT * FROM spxx"));
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 4);

    // Deleting a group removes its whole subtree of groups and the goods in them.
    m_module->DeleteGoodsGroup(drinks);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup WHERE ID IN (?, ?, ?)"),
                     {drinks, juice, orange}),
              0);
    // Of the four goods, only the food goods remains.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx")), 1);
    // The goods grid shows what is left; each deleted goods leaves its stock movement.
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 1);
    // Movements come in deletion order; each deleted goods had stock 1 and leaves a movement of
    // -1.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(spmc || ':' || sl || ':' || sptype) "
                                  "FROM (SELECT * FROM spkc ORDER BY ID)")),
              QStringLiteral("可乐:-1:删除商品,苹果汁:-1:删除商品,橙汁:-1:删除商品"));
    // The self-parented group is deleted without hanging, leaving only the food group.
    m_module->DeleteGoodsGroup(loopA);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup")), 1);
}

TEST_F(SalesServicesTest, OlderMainFileGetsTheSalesTables)
{
    // Drops the eight sales tables and marks the file as user_version 1, as an older main file
    // would be.
    for (const char *table : {"spkc", "spjhxx", "tempxf", "temppljh", "yggztemp", "xsygj",
                              "E_Emp_Data", "dhsp"})
        m_module->ExecSql(QStringLiteral("DROP TABLE \"%1\"").arg(QString::fromLatin1(table)));
    m_module->ExecSql(QStringLiteral("PRAGMA user_version = 1"));
    m_module->CloseDatabases();
    // Reopening upgrades the file, which recreates all eight tables.
    m_module->OpenDatabases();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name IN ('spkc', 'spjhxx', 'tempxf', 'temppljh', "
                                    "'yggztemp', 'xsygj', 'E_Emp_Data', 'dhsp')")),
              8);
    // The upgrade keeps existing rows: the seeded member is still there.
    EXPECT_EQ(member().value("khmc").toString(), QStringLiteral("张三"));
}
