#pragma once

#include "data/scoped_pragma.h"

class TConnection;

// Connection settings for a long run of writes, such as an import, while it lives; each comes
// back to its former value at the end.
// - Commits no longer wait for the disk (synchronous NORMAL; the files are in WAL mode): the
//   database stays consistent, only the last commits before a power failure can be lost.
// - Savepoint journals (and temporary tables) stay in memory (temp_store MEMORY). Otherwise a
//   savepoint that changes more than 64 KiB of pages creates, writes and deletes a temporary
//   file, once per savepoint. The change drops the connection's temporary tables.
// - The page cache holds 64 MiB, so that the indexes being written stay in memory instead of
//   being read back from the file (the default is 2 MB).
class BulkWriteSettings {
public:
    explicit BulkWriteSettings(TConnection &connection);

private:
    ScopedPragma m_unsyncedCommits;
    ScopedPragma m_memorySavepoints;
    ScopedPragma m_pageCache;
};
