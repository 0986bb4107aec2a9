/*
 * Builds the base Excel import wizard around a GoodsImportDestination, so the rows it reads are
 * stored as goods, and shows the chosen group's name in both the page caption and the window
 * title.
 */
#include "sales/goods_import/TFmSPImportExcelClient.h"

#include "sales/goods_import/goods_import_destination.h"

#include <QLabel>

TFmSPImportExcelClient::TFmSPImportExcelClient(QWidget *parent)
    : TFmImportExcelClient(std::make_unique<GoodsImportDestination>(), parent)
{
    setWindowTitle(QStringLiteral("导入商品信息"));
}

void TFmSPImportExcelClient::setGroup(const QString &id, const QString &name)
{
    TFmImportExcelClient::setGroup(id, name);
    const QString caption = QStringLiteral("导入商品信息到[") + name + QStringLiteral("]分类中");
    lblPageCaption->setText(caption);
    setWindowTitle(caption);
}
