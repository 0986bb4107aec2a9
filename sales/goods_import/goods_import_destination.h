#pragma once

#include "customers/import_destination.h"
#include "data/bulk_write_settings.h"
#include "data/kept_statements.h"

#include <QTimer>

#include <memory>

// Goods into one group, a slice of source rows per turn of the event loop, so "停止" takes
// effect before the next slice. Each row with its movement is a savepoint of the slice's
// transaction, which is committed before the loop turns again and before a duplicate's
// message. While it runs, the connection has its bulk-write settings and the rows' statements
// stay prepared.
class GoodsImportDestination : public ImportDestination {
public:
    // A run cut short keeps the rows of the slices committed so far.
    ~GoodsImportDestination() override;
    QStringList fieldCaptions() const override;
    QString missingField(const std::vector<std::optional<int>> &mapping) const override;
    void start(ImportRun run) override;

private:
    // Stores rows for a slice of time and commits them.
    void nextSlice();
    // Stores one source row; true when it was a duplicate.
    bool storeRow();
    // Commits the slice's rows; false (the rows rolled back, no longer counted
    // and the failure logged) when that fails.
    bool commitRows();
    void finish();

    ImportRun m_run;
    int m_next = 0;
    int m_count = 0;
    int m_committedCount = 0;
    std::optional<BulkWriteSettings> m_settings;
    std::optional<KeptStatements> m_statements;
    // Stores a slice at each turn of the event loop while it runs; ends with the destination.
    std::unique_ptr<QTimer> m_turns = std::make_unique<QTimer>();
};
