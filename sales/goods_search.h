#pragma once

#include <QString>

class TDataset;

// Opens the goods dataset on the goods whose name, number, bar code or initials contain the
// text as typed (literally: quotes, "%" and "_" match themselves); returns how many.
int SearchGoods(TDataset &goods, const QString &text);

// The count label's text after a search.
QString GoodsCountText(int count);
