#pragma once

#include "customers/import_destination.h"
#include "data/kept_statements.h"
#include "data/unsynced_commits.h"

#include <QObject>

#include <memory>

// Goods into one group: one source row per turn of the event loop, each row with its
// movement in a transaction of its own, so "停止" takes effect before the next row and no
// transaction stays open between rows. While it runs, the commits do not wait for the disk and
// the rows' statements stay prepared.
class GoodsImportDestination : public ImportDestination {
public:
    QStringList fieldCaptions() const override;
    QString missingField(const std::vector<std::optional<int>> &mapping) const override;
    void start(ImportRun run) override;

private:
    void nextRow();
    void finish();

    ImportRun m_run;
    int m_next = 0;
    int m_count = 0;
    std::optional<UnsyncedCommits> m_unsynced;
    std::optional<KeptStatements> m_statements;
    // Owns the queued turns: they end with the destination.
    std::unique_ptr<QObject> m_turns = std::make_unique<QObject>();
};
