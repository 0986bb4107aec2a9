#include "data/bulk_write_settings.h"

namespace {

constexpr int SyncNormal = 1;
constexpr int TempStoreMemory = 2;
constexpr int CacheKibibytes = 64 * 1024;
// A page count is taken at the default page size.
constexpr int CachePages = CacheKibibytes / 4;

} // namespace

BulkWriteSettings::BulkWriteSettings(TConnection &connection)
    : m_unsyncedCommits(connection, QStringLiteral("synchronous"), SyncNormal,
                        [](int level) { return level > SyncNormal; }),
      m_memorySavepoints(connection, QStringLiteral("temp_store"), TempStoreMemory,
                         [](int store) { return store != TempStoreMemory; }),
      // A negative size counts KiB, a positive one pages.
      m_pageCache(connection, QStringLiteral("cache_size"), -CacheKibibytes,
                  [](int size) { return size < 0 ? -size < CacheKibibytes : size < CachePages; })
{
}
