#pragma once

#include <optional>

class TConnection;

// While it lives, commits on the connection no longer wait for the disk
// (synchronous NORMAL; the files are in WAL mode): the database stays
// consistent, only the last commits before a power failure can be lost. For
// long runs of small transactions such as imports. The former level comes back
// when it ends.
class UnsyncedCommits {
public:
  explicit UnsyncedCommits(TConnection &connection);
  ~UnsyncedCommits();
  UnsyncedCommits(const UnsyncedCommits &) = delete;
  UnsyncedCommits &operator=(const UnsyncedCommits &) = delete;

private:
  TConnection &m_connection;
  std::optional<int> m_former;
};
