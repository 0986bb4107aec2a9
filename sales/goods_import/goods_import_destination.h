#pragma once

#include "customers/import_destination.h"
#include "data/bulk_write_settings.h"
#include "data/kept_statements.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

// Goods into one group, one source row per turn of the event loop, so "停止" takes effect
// before the next row. Each row with its movement is a savepoint of a transaction that spans
// the rows of about a tenth of a second and is committed before a duplicate's message, a stop
// or the end. While it runs, the connection has its bulk-write settings and the rows'
// statements stay prepared.
class GoodsImportDestination : public ImportDestination {
public:
    // A run cut short keeps the rows stored so far (a failing commit loses them).
    ~GoodsImportDestination() override;
    QStringList fieldCaptions() const override;
    QString missingField(const std::vector<std::optional<int>> &mapping) const override;
    void start(ImportRun run) override;

private:
    void nextRow();
    // Stores one source row; true when it was a duplicate.
    bool storeRow();
    // Commits the rows since the last commit; false (the rows rolled back, no longer counted
    // and the failure logged) when that fails.
    bool commitRows();
    void finish();

    ImportRun m_run;
    int m_next = 0;
    int m_count = 0;
    int m_committedCount = 0;
    bool m_inTransaction = false;
    QElapsedTimer m_transactionAge;
    std::optional<BulkWriteSettings> m_settings;
    std::optional<KeptStatements> m_statements;
    // Stores a row at each turn of the event loop while it runs; ends with the destination.
    std::unique_ptr<QTimer> m_turns = std::make_unique<QTimer>();
};
