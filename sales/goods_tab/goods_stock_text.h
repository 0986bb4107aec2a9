#pragma once

#include <QByteArray>
#include <QString>

class QAbstractItemModel;

// The stock list as a text file: a line of the titles of the model's columns first to last
// (inclusive), then one line per row of their trimmed texts; every value is followed by a
// tab and every line by CR LF. GBK bytes (GB18030 for what GBK lacks, so nothing is lost).
QByteArray GoodsStockText(const QAbstractItemModel &model, int firstColumn, int lastColumn);

// Asks for the file ("商品盘点导出", ".txt" appended to the chosen name) and writes the
// text; false (told) when it could not be written, or when the user cancelled.
bool SaveGoodsStockText(const QByteArray &text);
