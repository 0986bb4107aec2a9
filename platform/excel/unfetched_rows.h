#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace excel {

// A grid model that can read the rows it has not fetched yet, as they would arrive, without
// keeping them: an export then writes a large list without filling the grid with it.
class UnfetchedRows {
public:
    enum class Reading { Unavailable, Done, Failed };

    virtual ~UnfetchedRows() = default;

    // Calls `row` with the display texts of `columns` (model columns) for each row after the
    // ones the model holds, in order. Unavailable, with nothing read, when they cannot be read
    // apart from the model (the model must fetch them); Failed, with the reason in *error, when
    // reading stopped part way.
    virtual Reading readUnfetchedRows(const QList<int> &columns,
                                      const std::function<void(const QStringList &)> &row,
                                      QString *error) const = 0;
};

} // namespace excel
