/*
 * Kills a child that keeps taking count card uses, at moments from a seeded generator. After each
 * kill it checks that each use is whole: its hycz row, xfxx bill, syslog line and card change, or
 * none. The child gets the app path and member id, and is killed only after it first writes
 * output.
 */
#include "tests/sales/recharge_fixture.h"
#include "tests/sales/kill_moment.h"
#include "tests/support/hang_guard.h"

#include <QProcess>
#include <QThread>

#include <random>

TEST_F(RechargeFixture, CountCardUsesOfAChildKilledAtRandomMomentsAreWholeOrAbsent)
{
    const qint64 member = addMember(QStringLiteral("甲"), QStringLiteral("计次卡"),
                                    QStringLiteral("十次卡"), QStringLiteral("100000"));
    // A fixed seed repeats the same kill moments each run.
    std::mt19937 random(20261213);
    const int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(COUNT_CARD_KILL_CHILD), {Session.AppPath, QString::number(member)});
        ASSERT_TRUE(child.waitForReadyRead(HangGuardMilliseconds))
            << child.readAllStandardError().toStdString();
        AwaitKillMoment(random, round == rounds - 1,
                        [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")); });
        child.kill();
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        // Every use has its card change, ledger row, bill and log line, or none of them.
        const qint64 uses = scalar(QStringLiteral("SELECT COUNT(*) FROM hycz"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM xfxx")), uses);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), uses);
        // knje starts at 100000 × 10000 and loses 10000 a use, while hyje, read as 0 when null,
        // gains 10000.
        EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {member}),
                  (100000 - uses) * 10000);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(hyje, 0) FROM Custom WHERE ID = ?"), {member}),
                  uses * 10000);
    }
    // At least one use must be committed across the rounds, so the checks above tested something.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), 0);
}
