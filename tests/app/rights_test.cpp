/*
 * Checks the rights table and the two ways rights are consulted. Every right from 1 to RightCount
 * has its own caption and lies in exactly one group box. CheckRight refuses with the command's
 * message only once the session has started. LoadOperatorRights clears the operator's rights
 * before taking the granted rows of a group.
 */
#include "app/operator_accounts.h"
#include "app/rights.h"
#include "tests/app/operators_fixture.h"

#include <QSet>

namespace {

const QString Refusal = QStringLiteral("您没有权限管理操作员，请联系管理。");

// Distinct, non-empty captions for 1..RightCount; the numbers just outside that range give an
// empty caption.
TEST(RightsTableTest, FortyThreeCaptionsAndSixBoxesCoveringEachRightOnce)
{
    QSet<QString> captions;
    for (int right = 1; right <= RightCount; ++right)
        captions.insert(RightCaption(right));
    EXPECT_EQ(captions.size(), RightCount);
    EXPECT_FALSE(captions.contains(QString()));
    EXPECT_TRUE(RightCaption(0).isEmpty());
    EXPECT_TRUE(RightCaption(44).isEmpty());
    EXPECT_EQ(RightCaption(Right::OperatorAdministration), QStringLiteral("操作员管理"));
    EXPECT_EQ(RightCaption(Right::HangUpSms), QStringLiteral("设置开启挂机短信"));
    EXPECT_EQ(RightCaption(Right::DeleteGoodsGroup), QStringLiteral("删除商品分组"));
    EXPECT_EQ(RightCaption(Right::ChangeSmsAccountPassword), QStringLiteral("修改短信账号密码"));

    // Each box must start right after the previous one ends, so the boxes tile 1..RightCount in
    // order with no gap or overlap.
    int next = 1;
    for (const RightGroupBox &box : RightGroupBoxes()) {
        EXPECT_EQ(box.first, next) << box.caption.toStdString();
        next = box.last + 1;
    }
    EXPECT_EQ(next, RightCount + 1);
}

class CheckRightTest : public HomeFixture {};

TEST_F(CheckRightTest, RefusesWithTheCommandsMessageOnlyAfterTheSessionStarted)
{
    const struct {
        bool sessionStarted;
        bool held;
        bool allowed;
    } cases[] = {
        {false, false, true},
        {false, true, true},
        {true, true, true},
        {true, false, false},
    };
    // Before the session starts the right is not consulted; afterwards only the held right opens
    // the command, and a refusal shows exactly one information box captioned 提示.
    for (const auto &example : cases) {
        m_dialogs.clear();
        Session.SessionStarted = example.sessionStarted;
        Session.OperatorRights = {};
        // Only slot 37 is set; the cases rely on it being the slot CheckRight reads for
        // OperatorAdministration.
        Session.OperatorRights[37] = example.held;
        EXPECT_EQ(CheckRight(Right::OperatorAdministration, Refusal), example.allowed);
        if (example.allowed) {
            EXPECT_TRUE(m_dialogs.shown().isEmpty());
        } else {
            ASSERT_EQ(m_dialogs.shown().size(), 1);
            EXPECT_EQ(m_dialogs.lastText(), Refusal);
            EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
            EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Information);
        }
    }
    // Another right held does not open this command; numbers outside 1..43 are never held.
    Session.OperatorRights = {};
    Session.OperatorRights[36] = true;
    EXPECT_FALSE(CheckRight(Right::OperatorAdministration, Refusal));
    EXPECT_FALSE(HasRight(static_cast<Right>(0)));
    EXPECT_FALSE(HasRight(static_cast<Right>(44)));
}

using LoadRightsTest = OperatorsFixture;

TEST_F(LoadRightsTest, ResetsFirstThenTakesNonZeroIsokOfTheGroup)
{
    // Right 1 granted, 2 with an odd value, 3 refused, 4 and up missing.
    const qint64 group = addGroup(QStringLiteral("收银员"), {1, 7, 0});
    // A row for right 99, beyond RightCount, must not grant anything.
    run(QStringLiteral("insert into qx (qxd, qxgroupname, qxid, isok) values (?, ?, 99, 1)"),
        {group, QStringLiteral("收银员")});
    // Every slot starts true, so a right left over from before the load would show.
    Session.OperatorRights.fill(true);
    LoadOperatorRights(static_cast<int>(group));
    EXPECT_TRUE(HasRight(Right::AddMember));
    EXPECT_TRUE(HasRight(Right::ChangeMember));
    EXPECT_FALSE(HasRight(Right::DeleteMemberAndShowMobile));
    for (int right = 4; right <= RightCount; ++right)
        EXPECT_FALSE(HasRight(static_cast<Right>(right))) << right;

    // The system administrator group is expected to hold every right.
    LoadOperatorRights(static_cast<int>(groupId(QStringLiteral("系统管理员"))));
    for (int right = 1; right <= RightCount; ++right)
        EXPECT_TRUE(HasRight(static_cast<Right>(right))) << right;
}

} // namespace
