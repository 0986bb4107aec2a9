/*
 * Starts the bill-return child five times against one account and kills it at a moment that
 * AwaitKillMoment picks, using a seeded generator and the running spjh count. After each kill,
 * expectWholeReturns derives what the database must hold from the count of xfxx rows marked 消单退款.
 * For each such row it expects one spjh document with two spjhxx lines and two spkc rows, one hycz
 * row and one hyjf row, and member and goods figures moved by a fixed step. The fifth round passes
 * true to AwaitKillMoment. The test ends by requiring that at least one return was recorded.
 */
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/sales/goods_editor_fixture.h"
#include "tests/sales/kill_moment.h"
#include "tests/support/hang_guard.h"

#include <QProcess>

#include <random>

// A child returning bills is killed at random moments: every return is whole or absent, and
// the card, totals, points and stock are their start plus what the returns recorded.
class BillReturnKillTest : public GoodsEditorFixture {
protected:
    void expectWholeReturns()
    {
        const qint64 returned =
            scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx WHERE jetype = '消单退款'"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")), returned);
        // Each returned bill needs a document whose jhdh is TD followed by the bill's fdid, which
        // is how the child builds its return numbers.
        EXPECT_EQ(scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM xfxx b WHERE b.jetype = '消单退款' AND NOT EXISTS "
                      "(SELECT 1 FROM spjh h WHERE h.jhdh = 'TD' || b.fdid)")),
                  0);
        // A document with one or three lines, or with a missing stock row, means a return was cut
        // in half by the kill.
        EXPECT_EQ(scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM spjh h WHERE "
                      "(SELECT COUNT(*) FROM spjhxx l WHERE l.djbh = h.jhdh) <> 2 "
                      "OR (SELECT COUNT(*) FROM spkc k WHERE k.bz = h.jhdh) <> 2")),
                  0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), returned);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hyjf")), returned);
        // Each return takes 10 points: with 3 returns, the sjjf sum is -30 and the member's hyjf
        // is -30.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(SUM(sjjf), 0) FROM hyjf")), -10 * returned);
        // The card starts at 1000 and each return credits the bill's 10 back, so 3 returns leave
        // 1030; hyje falls by 10 for each.
        EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {m_member}),
                  MoneyValue(Money::fromWhole(1000 + 10 * returned)).toLongLong());
        EXPECT_EQ(scalar(QStringLiteral("SELECT hyje FROM Custom WHERE ID = ?"), {m_member}),
                  MoneyValue(Money::fromWhole(-10 * returned)).toLongLong());
        EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {m_member}),
                  -10 * returned);
        // Each bill sells one of each goods, so stock grows by one per return from the 1000 set
        // before the first child starts.
        for (const qint64 id : m_goods)
            EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {id}),
                      1000 + returned);
    }

    qint64 m_member = 0;
    qint64 m_goods[2] = {};
};

TEST_F(BillReturnKillTest, EachReturnIsWholeOrAbsent)
{
    for (int index = 0; index < 2; ++index)
        m_goods[index] = addGoods(QStringLiteral("商品%1").arg(index), QStringLiteral("N%1").arg(index),
                                  QStringLiteral("69%1").arg(index));
    run(QStringLiteral("UPDATE spxx SET sl = 1000"));
    m_member = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                         {{QStringLiteral("khmc"), QStringLiteral("张三")},
                          {QStringLiteral("hykh"), QStringLiteral("C001")},
                          {QStringLiteral("knje"), MoneyValue(Money::fromWhole(1000))},
                          {QStringLiteral("hyje"), MoneyValue(Money())},
                          {QStringLiteral("hyjf"), 0}});
    std::mt19937 random(20261212);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(BILL_RETURN_KILL_CHILD),
                    {Session.AppPath, QString::number(m_member), QString::number(m_goods[0]),
                     QString::number(m_goods[1])});
        ASSERT_TRUE(child.waitForReadyRead(HangGuardMilliseconds))
            << child.readAllStandardError().toStdString();
        AwaitKillMoment(random, round == 4,
                        [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")); });
        child.kill();
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        expectWholeReturns();
    }
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")), 0);
}
