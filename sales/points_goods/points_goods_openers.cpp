/*
 * Opens the points-goods list modally. It also turns a selected goods record into a from-stock
 * entry dialog, whose confirmed result is stored through StorePointsGoodsEntry.
 */
#include "sales/points_goods/points_goods_openers.h"

#include "platform/vcl/dialogs.h"
#include "sales/points_goods/TaddmodSPDH.h"
#include "sales/points_goods/Tdhspgl.h"

#include <QLineEdit>

#include <memory>

void OpenPointsGoodsList(QWidget &window)
{
    const auto list = std::make_unique<Tdhspgl>(&window);
    vcl::ShowModal(list.get());
}

void AddGoodsToPointsGoods(QWidget &window, const std::optional<QSqlRecord> &goods)
{
    // A missing record, or one with an empty name, is refused before any dialog opens.
    if (!goods || goods->value(QStringLiteral("spmc")).toString().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请先选中商品。"));
        return;
    }
    const auto dialog = std::make_unique<TaddmodSPDH>(&window);
    // sbh becomes the entry number and ID becomes the goods link.
    dialog->takeGoods(goods->value(QStringLiteral("sbh")).toString(),
                      goods->value(QStringLiteral("spmc")).toString(),
                      goods->value(QStringLiteral("ID")).toString());
    if (vcl::ShowModal(dialog.get()) == QDialog::Accepted)
        StorePointsGoodsEntry(*dialog);
}
