#pragma once

#include "customers/member_import_rows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What an import wizard's rows go into: the fields its mapping list offers, the fields that
// must be mapped, and the run that stores the source rows.
struct ImportRun {
    // mapping[n] is the 0-based source column of field line n, or nothing.
    std::vector<std::optional<int>> mapping;
    ImportTarget target;
    int first = 0;
    int last = 0;
    std::function<ImportSourceRow(int)> rowAt;
    // Shows the count so far and adds the log lines.
    std::function<void(int count, const QStringList &log)> report;
    // True once "停止" was clicked.
    std::function<bool()> stopped;
    // Called once when the run has ended, stopped or not.
    std::function<void()> finished;
};

class ImportDestination {
public:
    virtual ~ImportDestination() = default;
    virtual QStringList fieldCaptions() const = 0;
    // The message for a required field left unmapped; empty when the mapping will do.
    virtual QString missingField(const std::vector<std::optional<int>> &mapping) const = 0;
    // Starts the run; it may end before returning or on later turns of the event loop.
    virtual void start(ImportRun run) = 0;
};
