#pragma once

// The stock change page on the statistics tab.
void AttachStockArea();
