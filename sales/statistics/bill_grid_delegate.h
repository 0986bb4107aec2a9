#pragma once

class QTableView;
class TDataset;

// Colours the statistics bill grid: bills on account red, the others green, a selected row
// white and bold on green; the second column says "欠款" or "完成", the remark column shows
// the remark (or "  无") and 18 blanks. Follows the columns of whatever the dataset opens.
void AttachBillGridColours(QTableView *grid, TDataset &bills);
