/*
 * Gives the field-to-title tables for the purchase-document grid, the purchase-line grid and the
 * two commission grids. Each table is a function-local static, built on first call and returned by
 * reference. Every caller therefore shares one instance, valid for the rest of the program.
 * Entries are listed as field, then title.
 */
#include "sales/statistics/records_grid_columns.h"

const GridColumnTitles &PurchaseDocumentColumns()
{
    static const GridColumnTitles columns = {
        {QStringLiteral("jhdh"), QStringLiteral("单据编号")},
        {QStringLiteral("ztype"), QStringLiteral("类型")},
        {QStringLiteral("heje"), QStringLiteral("合计金额")},
        {QStringLiteral("sl"), QStringLiteral("商品数量")},
        {QStringLiteral("rq"), QStringLiteral("进货日期")},
        {QStringLiteral("gys"), QStringLiteral("供应商")},
        {QStringLiteral("shr"), QStringLiteral("收货人")},
        {QStringLiteral("czy"), QStringLiteral("操作员")},
        {QStringLiteral("bz"), QStringLiteral("备注")},
    };
    return columns;
}

const GridColumnTitles &PurchaseLineColumns()
{
    // Uses several of the documents table's field names (rq, sl, heje, czy, bz) but sometimes
    // titles them differently: sl is 进货数量 here and 商品数量 there.
    static const GridColumnTitles columns = {
        {QStringLiteral("spid"), QStringLiteral("商品编号")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称")},
        {QStringLiteral("rq"), QStringLiteral("进货日期")},
        {QStringLiteral("dj"), QStringLiteral("单价")},
        {QStringLiteral("zk"), QStringLiteral("折扣")},
        {QStringLiteral("sl"), QStringLiteral("进货数量")},
        {QStringLiteral("heje"), QStringLiteral("合计金额")},
        {QStringLiteral("czy"), QStringLiteral("操作员")},
        {QStringLiteral("bz"), QStringLiteral("备注")},
    };
    return columns;
}

const GridColumnTitles &CommissionColumns()
{
    static const GridColumnTitles columns = {
        {QStringLiteral("xsyid"), QStringLiteral("销售员编号")},
        {QStringLiteral("xsymc"), QStringLiteral("销售员名称")},
        {QStringLiteral("djje"), QStringLiteral("销售员平均金额")},
        {QStringLiteral("djallje"), QStringLiteral("单据金额")},
        {QStringLiteral("ygtcl"), QStringLiteral("销售提成率")},
        {QStringLiteral("DH"), QStringLiteral("销售单号")},
    };
    return columns;
}

// Fields ss and ss1 hold per-salesperson values, titled as in CommissionColumns.
const GridColumnTitles &CommissionTotalColumns()
{
    static const GridColumnTitles columns = {
        {QStringLiteral("xsymc"), QStringLiteral("销售员姓名")},
        {QStringLiteral("ss"), QStringLiteral("销售员平均金额")},
        {QStringLiteral("ss1"), QStringLiteral("销售单金额")},
    };
    return columns;
}
