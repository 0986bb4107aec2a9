/*
 * Builds a tab-separated stock list from a range of a model's columns and saves it to a file the
 * user picks. GoodsStockText reads the header titles, then each row's trimmed display text, and
 * encodes everything through EncodeGb18030. SaveGoodsStockText writes the bytes through QSaveFile,
 * so a failed write leaves no half-written file under the chosen name.
 */
#include "sales/goods_tab/goods_stock_text.h"

#include "core/gbk_text.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractItemModel>
#include <QSaveFile>

QByteArray GoodsStockText(const QAbstractItemModel &model, int firstColumn, int lastColumn)
{
    QString text;
    const QChar tab = u'\t';
    const QString lineEnd = QStringLiteral("\r\n");
    for (int column = firstColumn; column <= lastColumn; ++column)
        text += model.headerData(column, Qt::Horizontal).toString() + tab;
    text += lineEnd;
    // Only rows the model has already fetched are written; N72Click fetches them all before
    // calling.
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            text += model.index(row, column).data().toString().trimmed() + tab;
        text += lineEnd;
    }
    return EncodeGb18030(text);
}

bool SaveGoodsStockText(const QByteArray &text)
{
    const QString chosen =
        vcl::SaveFileName(QString(), QStringLiteral("商品盘点导出"), QStringLiteral("*.txt"));
    // A cancelled dialog gives an empty name: false, with no message.
    if (chosen.trimmed().isEmpty())
        return false;
    // ".txt" is always added, so a name typed as "list.txt" is saved as "list.txt.txt".
    QSaveFile file(chosen + QStringLiteral(".txt"));
    // The file is committed only when it opened and every byte was written; any failing step falls
    // through to the message.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    vcl::MessageBox(QStringLiteral("保存失败：") + file.errorString(), vcl::CaptionError,
                    vcl::Buttons::Ok, vcl::Icon::Error);
    return false;
}
