#pragma once

#include <optional>

class TConnection;

// While it lives, the connection keeps its savepoint journals (and temporary tables) in memory
// (temp_store MEMORY). Otherwise a savepoint that changes more than 64 KiB of pages creates,
// writes and deletes a temporary file, once per savepoint of a bulk write. The former setting
// comes back when it ends. The change drops the connection's temporary tables; it keeps none.
class MemorySavepoints {
public:
    explicit MemorySavepoints(TConnection &connection);
    ~MemorySavepoints();
    MemorySavepoints(const MemorySavepoints &) = delete;
    MemorySavepoints &operator=(const MemorySavepoints &) = delete;

private:
    TConnection &m_connection;
    std::optional<int> m_former;
};
