/*
 * These are four parallel lists. A caption and its column are linked only by position, so any
 * entry added, removed or moved in one list must be mirrored at the same index in its partner.
 */
#include "data/captions.h"

// The 28 captions pair index by index with the 28 entries of CustomerFieldColumns: index 6, the
// creation time, maps to ctime.
const QStringList CustomerFieldCaptions = {
    QStringLiteral("姓名"),       QStringLiteral("手机号"),     QStringLiteral("手机号1"),
    QStringLiteral("介绍人"),     QStringLiteral("性别"),       QStringLiteral("会员星级"),
    QStringLiteral("创建时间"),   QStringLiteral("生日"),       QStringLiteral("会员到期时间"),
    QStringLiteral("备注"),       QStringLiteral("公司名称"),   QStringLiteral("公司电话"),
    QStringLiteral("通讯地址"),   QStringLiteral("公司主页"),   QStringLiteral("QQ"),
    QStringLiteral("邮箱"),       QStringLiteral("会员行业"),   QStringLiteral("身份证"),
    QStringLiteral("业务员"),     QStringLiteral("职务"),       QStringLiteral("称呼"),
    QStringLiteral("关键字"),     QStringLiteral("会员类型"),   QStringLiteral("会员来源"),
    QStringLiteral("自定义时间"), QStringLiteral("自定义时间1"), QStringLiteral("自定义时间2"),
    QStringLiteral("自定义时间3"),
};

// Several of these columns (khlx, ly, zdysj to zdysj3, hy, sfz, ywy, zw, ch, gjz) are also zdy's
// custom field columns, whose captions an account can rename. The captions here are fixed.
const QStringList CustomerFieldColumns = {
    QStringLiteral("khmc"),  QStringLiteral("sj"),     QStringLiteral("sj2"),
    QStringLiteral("jsr"),   QStringLiteral("xb"),     QStringLiteral("khxj"),
    QStringLiteral("ctime"), QStringLiteral("sr"),     QStringLiteral("hydq"),
    QStringLiteral("bz"),    QStringLiteral("gsmc"),   QStringLiteral("dh"),
    QStringLiteral("txdz"),  QStringLiteral("zy"),     QStringLiteral("qq"),
    QStringLiteral("email"), QStringLiteral("hy"),     QStringLiteral("sfz"),
    QStringLiteral("ywy"),   QStringLiteral("zw"),     QStringLiteral("ch"),
    QStringLiteral("gjz"),   QStringLiteral("khlx"),   QStringLiteral("ly"),
    QStringLiteral("zdysj"), QStringLiteral("zdysj1"), QStringLiteral("zdysj2"),
    QStringLiteral("zdysj3"),
};

// The 12 captions pair with the 12 entries of GoodsFieldColumns: index 5, the unit price, maps to
// dj.
const QStringList GoodsFieldCaptions = {
    QStringLiteral("商品名称"), QStringLiteral("商品编号"), QStringLiteral("商品条码"),
    QStringLiteral("商品单位"), QStringLiteral("商品规格"), QStringLiteral("商品单价"),
    QStringLiteral("商品进价"), QStringLiteral("最高库存"), QStringLiteral("最低库存"),
    QStringLiteral("商品数量"), QStringLiteral("最低折扣"), QStringLiteral("商品说明"),
};

// Column names are in caption order, so a lookup by caption index must use the same index here.
const QStringList GoodsFieldColumns = {
    QStringLiteral("spmc"), QStringLiteral("sbh"),  QStringLiteral("txm"),
    QStringLiteral("spdw"), QStringLiteral("sgg"),  QStringLiteral("dj"),
    QStringLiteral("jhdj"), QStringLiteral("zgkc"), QStringLiteral("zdkc"),
    QStringLiteral("sl"),   QStringLiteral("zdzk"), QStringLiteral("spmm"),
};
