/*
 * Builds the base delimited-text import wizard around a GoodsImportDestination, so the lines it
 * reads are stored as goods, and shows the chosen group's name in the page caption and the window
 * title.
 */
#include "sales/goods_import/TFmspImportTextClient.h"

#include "sales/goods_import/goods_import_destination.h"

#include <QLabel>

TFmspImportTextClient::TFmspImportTextClient(QWidget *parent)
    : TFmImportTextClient(std::make_unique<GoodsImportDestination>(), parent)
{
    setWindowTitle(QStringLiteral("导入商品信息"));
}

void TFmspImportTextClient::setGroup(const QString &id, const QString &name)
{
    TFmImportTextClient::setGroup(id, name);
    const QString caption = QStringLiteral("导入商品信息到 [ ") + name + QStringLiteral(" ] 分类中");
    lblPageCaption->setText(caption);
    setWindowTitle(caption);
}
