#pragma once

#include "sales/statistics/statistics_grids.h"

// The columns (field, title) of the purchase-records and commission grids.
const GridColumnTitles &PurchaseDocumentColumns();
const GridColumnTitles &PurchaseLineColumns();
const GridColumnTitles &CommissionColumns();
const GridColumnTitles &CommissionTotalColumns();
