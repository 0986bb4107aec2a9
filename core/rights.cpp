/*
 * Maps the 43 fixed right numbers to their tick-box captions and editor boxes, tests the logged-in
 * operator's rights and builds a rights array from (number, isok) rows. Right numbers start at 1
 * everywhere: captions are stored from 0 and read at right - 1, while the rights arrays leave
 * index 0 unused and are indexed by the number itself.
 */
#include "core/rights.h"

#include "core/session.h"

namespace {

const std::array<const char16_t *, RightCount> &Captions()
{
    // The order must follow the Right numbers: entry k-1 is the caption of right k.
    static const std::array<const char16_t *, RightCount> captions = {
        u"增加会员",
        u"修改会员",
        u"删除会员及显示手机号",
        u"移动会员分组",
        u"增加会员分组",
        u"修改会员分组",
        u"删除会员分组",
        u"会员充值",
        u"会员卡设置",
        u"会员资料导入",
        u"过滤重复会员资料",
        u"会员查询分析导出",
        u"增加商品",
        u"修改商品",
        u"删除商品",
        u"移动商品分组",
        u"增加商品分组",
        u"修改商品分组",
        u"商品资料导入",
        u"删除商品分组",
        u"进退货管理",
        u"发送普通短信",
        u"发送个性短信",
        u"【设置事件提醒短信】 及 【积分管理（增加减少积分）】",
        u"查询发送记录",
        u"发送记录统计",
        u"节日管理",
        u"短语库管理",
        u"设置开启挂机短信",
        u"来电信息查询",
        u"会员充值统计",
        u"会员积分统计",
        u"商品进货统计",
        u"商品消费统计",
        u"设置消费短信",
        u"消费分数管理",
        u"操作员管理",
        u"小票打印设置",
        u"数据库备份设置",
        u"操作员日志管理",
        u"提示窗口选项设置",
        u"其他选项设置",
        u"修改短信账号密码",
    };
    return captions;
}

} // namespace

QString RightCaption(int right)
{
    if (right < 1 || right > RightCount)
        return QString();
    // Example: right 1 reads entry 0, "增加会员"; 0 or 44 returns an empty string.
    return QString::fromUtf16(Captions()[static_cast<std::size_t>(right - 1)]);
}

const std::vector<RightGroupBox> &RightGroupBoxes()
{
    // The boxes cover rights 1 to 43 in order, each range inclusive, with no gaps or overlaps.
    static const std::vector<RightGroupBox> boxes = {
        {QStringLiteral("会员权限管理"), 1, 12},
        {QStringLiteral("商品权限管理"), 13, 21},
        {QStringLiteral("短信权限管理"), 22, 28},
        {QStringLiteral("来电权限管理"), 29, 30},
        {QStringLiteral("统计权限管理"), 31, 34},
        {QStringLiteral("系统设置权限管理"), 35, 43},
    };
    return boxes;
}

bool HasRight(Right right)
{
    const int number = static_cast<int>(right);
    if (number < 1 || number > RightCount)
        return false;
    // The session array has 44 slots, so numbers 1 to 43 index it directly.
    return Session.OperatorRights[static_cast<std::size_t>(number)];
}

std::array<bool, RightCount + 1> RightsFromRows(const std::vector<std::pair<int, int>> &rows)
{
    std::array<bool, RightCount + 1> rights{};
    for (const auto &[number, isok] : rows) {
        // A later row for the same number overrides an earlier one; rights with no row stay off.
        if (number >= 1 && number <= RightCount)
            rights[static_cast<std::size_t>(number)] = isok != 0;
    }
    return rights;
}
