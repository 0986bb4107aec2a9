/*
 * Builds the member grids' 35 field and title pairs on the first call. It uses a function-local
 * static filled by an immediately invoked lambda, so the vector is made once, with thread-safe
 * initialisation, and every later call returns the same reference.
 */
#include "customers/member_grid_columns.h"

const std::vector<NumberedColumnsModel::Column> &MemberGridColumns()
{
    static const std::vector<NumberedColumnsModel::Column> columns = [] {
        // The pairs are in column order; field names are Latin-1 and titles are UTF-16 literals.
        const std::pair<const char *, const char16_t *> titles[] = {
            {"khmc", u"姓名"},          {"sj", u"手机"},            {"hyjf", u"积分"},
            {"hykh", u"会员卡号"},      {"xb", u"性别"},            {"klx", u"会员卡类型"},
            {"hydq", u"会员到期时间"},  {"kmc", u"会员卡级别"},     {"hyje", u"累积消费"},
            {"ctime", u"加入时间"},     {"knje", u"卡内金额/次数"}, {"khxj", u"星级"},
            {"gsmc", u"公司名称"},      {"sj2", u"手机2"},          {"sr", u"会员生日"},
            {"zw", u"职务"},            {"ch", u"称呼"},            {"jsr", u"介绍人"},
            {"sfz", u"身份证"},         {"ywy", u"业务员"},         {"khzt", u"客户状态"},
            {"hy", u"客户行业"},        {"zy", u"职业"},            {"email", u"邮箱"},
            {"QQ", u"QQ"},              {"dh", u"公司电话"},        {"txdz", u"通讯地址"},
            {"gjz", u"关键字"},         {"bz", u"备注"},            {"khlx", u"客户类型"},
            {"ly", u"来源"},            {"zdysj", u"自定义时间"},   {"zdysj1", u"自定义时间1"},
            {"zdysj2", u"自定义时间2"}, {"zdysj3", u"自定义时间3"},
        };
        std::vector<NumberedColumnsModel::Column> list;
        for (const auto &[field, title] : titles)
            list.push_back({QString::fromLatin1(field), QString::fromUtf16(title)});
        return list;
    }();
    return columns;
}
