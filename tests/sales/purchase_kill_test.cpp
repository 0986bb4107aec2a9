/*
 * Runs a helper process that books supplier returns and purchases, kills it at random moments over
 * five rounds, and checks the database after each kill. expectWholeDocuments holds the checks.
 * Each header must have exactly its lines and stock movements, and no line or movement may lack a
 * header. Only supplier returns write log rows, and each goods' stock must equal the reset value
 * plus its movements. The test body and the checks share m_goods and the reset stock of 1000, so
 * both must change together.
 */
#include "tests/sales/goods_editor_fixture.h"
#include "tests/sales/kill_moment.h"
#include "tests/support/hang_guard.h"

#include <QProcess>

#include <random>

// A child booking returns and purchases is killed at random moments: every document is whole
// or absent, and every stock is its start plus its movements.
class PurchaseKillTest : public GoodsEditorFixture {
protected:
    // A header numbered 'JH' needs two lines and two movements, and every other header one of
    // each; any other count means a half-written document.
    void expectWholeDocuments()
    {
        // A return has one line and one movement, a purchase two of each.
        EXPECT_EQ(scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM spjh h WHERE "
                      "(SELECT COUNT(*) FROM spjhxx l WHERE l.djbh = h.jhdh) "
                      "<> CASE WHEN h.jhdh LIKE 'JH%' THEN 2 ELSE 1 END "
                      "OR (SELECT COUNT(*) FROM spkc k WHERE k.bz = h.jhdh) "
                      "<> CASE WHEN h.jhdh LIKE 'JH%' THEN 2 ELSE 1 END")),
                  0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spjhxx l WHERE NOT EXISTS "
                                        "(SELECT 1 FROM spjh h WHERE h.jhdh = l.djbh)")),
                  0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc k WHERE NOT EXISTS "
                                        "(SELECT 1 FROM spjh h WHERE h.jhdh = k.bz)")),
                  0);
        // Only headers numbered 'THGYS' write a log row, so the log count must equal their count.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")),
                  scalar(QStringLiteral("SELECT COUNT(*) FROM spjh WHERE jhdh LIKE 'THGYS%'")));
        // 1000 is the stock set before the child starts, so the signed movements must account for
        // every change since.
        for (const qint64 id : m_goods) {
            const qint64 moved = scalar(
                QStringLiteral("SELECT COALESCE(SUM(sl), 0) FROM spkc WHERE spid = ?"),
                {QString::number(id)});
            EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {id}),
                      1000 + moved);
        }
    }

    qint64 m_goods[2] = {};
};

TEST_F(PurchaseKillTest, EachDocumentIsWholeOrAbsent)
{
    for (int index = 0; index < 2; ++index)
        m_goods[index] = addGoods(QStringLiteral("商品%1").arg(index), QStringLiteral("N%1").arg(index),
                                  QStringLiteral("69%1").arg(index));
    run(QStringLiteral("UPDATE spxx SET sl = 1000"));
    // A fixed seed makes the kill moments repeat from run to run.
    std::mt19937 random(20260314);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(PURCHASE_KILL_CHILD),
                    {Session.AppPath, QString::number(m_goods[0]), QString::number(m_goods[1])});
        // The child's first output shows it has started booking; if that never comes, the test
        // stops and shows its error output.
        ASSERT_TRUE(child.waitForReadyRead(HangGuardMilliseconds))
            << child.readAllStandardError().toStdString();
        AwaitKillMoment(random, round == 4,
                        [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")); });
        child.kill();
        // Waiting for the exit means nothing is still being written when the checks read.
        ASSERT_TRUE(child.waitForFinished(HangGuardMilliseconds));
        expectWholeDocuments();
    }
    // At least one document must have committed over the rounds, or the checks proved nothing.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")), 0);
}
