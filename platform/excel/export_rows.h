#pragma once

#include <QVariantList>

#include <functional>

// A grid model whose rows an export can read again from their source, forward and without
// keeping them, so that a large grid is written one row at a time.
class ExportRows {
public:
    virtual ~ExportRows() = default;

    // Calls `row` with the display value of every model column, for each row in the model's
    // order, until it returns false. False when the rows could not be read.
    virtual bool readRowsForExport(const std::function<bool(const QVariantList &)> &row) const = 0;
};
