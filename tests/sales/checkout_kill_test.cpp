/*
 * Checks that a checkout is all-or-nothing when its process is killed. Each test starts the
 * kill-child executable on the fixture's account. The child either dies at a chosen step message
 * or is killed at a random moment, and then the database is read to confirm that every stored sale
 * is complete. SetUp adds fresh goods with large stock and a member with a balance of 1000 and a
 * cash-back scheme. From these, expectWholeSales derives every expected count and figure from the
 * number of bills alone.
 */
#include "tests/sales/checkout_fixture.h"
#include "tests/sales/kill_moment.h"
#include "tests/support/hang_guard.h"

#include <QProcess>
#include <QThread>

#include <random>

namespace {

// Steps a two-line sale reports without a receipt, from "开始测试" to "9。操作完成".
constexpr int StepsOfASale = 20;
// Starting stock of both goods; expectWholeSales subtracts two colas and one bread per stored bill
// from it.
constexpr int Stock = 100000;

} // namespace

class CheckoutKillTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        // Replaces the fixture's goods ids with these new rows, so stock checks start from Stock
        // and the children sell these rows.
        m_cola = addGoods(QStringLiteral("可乐"), Money::fromWhole(3), Stock);
        m_bread = addGoods(QStringLiteral("面包"), Money::fromWhole(4), Stock);
        MemberValues member;
        member.name = QStringLiteral("李四");
        member.scheme = QStringLiteral("消费100转5元");
        member.points = 0;
        member.balance = Money::fromWhole(1000);
        member.total = Money();
        m_member = addMember(member);
    }

    // Starts the child on the next bill number; it prints "ready" once its account is open.
    void startChild(QProcess &child, const QString &mode)
    {
        // The next bill number follows the bills already stored, so each child continues the
        // numbering of earlier rounds.
        const int next = int(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx"))) + 1;
        child.start(QStringLiteral(CHECKOUT_KILL_CHILD),
                    {Session.AppPath, QString::number(m_member), QString::number(m_cola),
                     QString::number(m_bread), QString::number(next), mode});
        ASSERT_TRUE(child.waitForReadyRead(HangGuardMilliseconds))
            << child.readAllStandardError().toStdString();
    }

    // Every sale stored is whole: n bills, each with all its rows, figures to match.
    void expectWholeSales(qint64 bills)
    {
        const QString n = QString::number(bills);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx")), bills);
        // A bill whose xfsp rows number other than two would mean a partly written sale.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx WHERE (SELECT COUNT(*) FROM "
                                        "xfsp WHERE xfid = fdid) <> 2")),
                  0);
        for (const char *table : {"xfsp", "spkc", "hycz"})
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))),
                      2 * bills)
                << table;
        for (const char *table : {"hyjf", "xsygj"})
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))),
                      bills)
                << table;
        EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_cola}),
                  Stock - 2 * bills);
        EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_bread}),
                  Stock - bills);
        const QVariantList member{m_member};
        // Each whole bill lowers the balance by 9.5: after 3 bills, 1000 - 28.5 = 971.5.
        EXPECT_EQ(money(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), member),
                  Money::fromWhole(1000) - Money::parse(u"9.5").multipliedBy(bills));
        EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), member),
                  10 * bills);
        EXPECT_EQ(money(QStringLiteral("SELECT hyje FROM Custom WHERE ID = ?"), member),
                  Money::fromWhole(10 * bills));
    }

    qint64 m_member = 0;
};

TEST_F(CheckoutKillTest, AChildKilledAtAnyStepOfItsCommitLeavesNoPartOfTheSale)
{
    // Steps 1 to 20 each make the child crash at that step message, before its commit, so no bill
    // may remain.
    for (int step = 1; step <= StepsOfASale; ++step) {
        SCOPED_TRACE(step);
        QProcess child;
        startChild(child, QString::number(step));
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        expectWholeSales(0);
    }
    // Past the last step the sale commits whole.
    QProcess child;
    // Step 21 lies past the last step message, so the child never dies and must commit exactly one
    // whole sale.
    startChild(child, QString::number(StepsOfASale + 1));
    ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    expectWholeSales(1);
}

TEST_F(CheckoutKillTest, AChildKilledAtRandomMomentsLeavesEachSaleWholeOrAbsent)
{
    // A fixed seed makes the kill moments repeat from run to run.
    std::mt19937 random(20261213);
    const int rounds = 6;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        startChild(child, QStringLiteral("run"));
        AwaitKillMoment(random, round == rounds - 1,
                        [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx")); });
        child.kill();
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        // Whatever number of bills survived the kill, each must be whole.
        expectWholeSales(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx")));
    }
    // At least one sale must have committed across the rounds, or the rounds tested only empty
    // tables.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx")), 0);
}
