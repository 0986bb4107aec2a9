/*
 * Runs the recharge kill child as a separate process on the fixture's account and checks that a
 * recharge is never left half written: after the child dies, the ledger row count and each
 * member's balance must still agree. One test has the child kill itself at each reported step in
 * turn and then finish one recharge. The other kills it at seeded random moments while it
 * recharges in a loop. Members and ledger rows persist across all children of one test.
 */
#include "tests/sales/recharge_fixture.h"
#include "tests/sales/kill_moment.h"
#include "tests/support/hang_guard.h"

#include <QProcess>
#include <QThread>

#include <array>

#include <random>

namespace {

// The steps a recharge reports, the last one just before the commit.
constexpr int StepsOfARecharge = 4;

} // namespace

class RechargeKillTest : public RechargeFixture {
protected:
    void SetUp() override
    {
        RechargeFixture::SetUp();
        m_members = {addMember(QStringLiteral("甲"), QStringLiteral("储值卡"),
                               QStringLiteral("不优惠"), QStringLiteral("100")),
                     addMember(QStringLiteral("乙"), QStringLiteral("储值卡"),
                               QStringLiteral("不优惠"), QStringLiteral("0.5"))};
    }

    void startChild(QProcess &child, const QString &mode)
    {
        // The child gets the home folder, both member ids and the mode: a step number to die at,
        // or run to recharge until killed.
        child.start(QStringLiteral(RECHARGE_KILL_CHILD),
                    {Session.AppPath, QString::number(m_members[0]),
                     QString::number(m_members[1]), mode});
        // Waits for the child's first output before anything else starts; on timeout the child's
        // standard error is printed.
        ASSERT_TRUE(child.waitForReadyRead(HangGuardMilliseconds))
            << child.readAllStandardError().toStdString();
    }

    // Every balance is its start plus what its ledger rows credited; the rows, as many.
    void expectWholeRecharges(qint64 rows)
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), rows);
        // Opening balances in stored units of four decimals: 100 is 1000000 and 0.5 is 5000.
        const qint64 starts[] = {1000000, 5000};
        for (int index = 0; index < 2; ++index) {
            // COALESCE makes a member with no rows sum to 0, so an untouched member must keep its
            // start exactly.
            const qint64 ledger = scalar(QStringLiteral("SELECT COALESCE(SUM(sjje), 0) FROM hycz "
                                                        "WHERE hyid = ?"),
                                         {QString::number(m_members[index])});
            EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"),
                             {m_members[index]}),
                      starts[index] + ledger);
        }
    }

    std::array<qint64, 2> m_members{};
};

TEST_F(RechargeKillTest, AChildKilledAtAnyStepLeavesNoPartOfTheRecharge)
{
    for (int step = 1; step <= StepsOfARecharge; ++step) {
        SCOPED_TRACE(step);
        QProcess child;
        startChild(child, QString::number(step));
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        // A self-kill shows as a crash, and the table must still be empty.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        expectWholeRecharges(0);
    }
    QProcess child;
    // Step 5 is never reported, so this child finishes its single recharge, exits with 0 and
    // leaves one row.
    startChild(child, QString::number(StepsOfARecharge + 1));
    ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
    EXPECT_EQ(child.exitCode(), 0);
    expectWholeRecharges(1);
}

TEST_F(RechargeKillTest, AChildKilledAtRandomMomentsLeavesEachRechargeWholeOrAbsent)
{
    // A fixed seed makes the kill moments the same on every run.
    std::mt19937 random(20261213);
    const int rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        startChild(child, QStringLiteral("run"));
        AwaitKillMoment(random, round == rounds - 1,
                        [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")); });
        child.kill();
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        // The count read after the kill is the expectation, so only the match of balances to rows
        // is checked.
        expectWholeRecharges(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")));
    }
    // Rows pile up over the rounds, and at least one recharge must have committed.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), 0);
}
