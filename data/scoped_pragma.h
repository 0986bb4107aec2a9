#pragma once

#include <QString>

#include <functional>
#include <optional>

class TConnection;

// While it lives, an integer setting of the connection (a PRAGMA) holds the value of the
// scope's choosing, when `change` says so of its current value; the former value comes back
// when it ends. A setting that cannot be read or written stays as it was.
class ScopedPragma {
public:
    ScopedPragma(TConnection &connection, QString name, int value,
                 const std::function<bool(int current)> &change);
    ~ScopedPragma();
    ScopedPragma(const ScopedPragma &) = delete;
    ScopedPragma &operator=(const ScopedPragma &) = delete;

private:
    TConnection &m_connection;
    QString m_name;
    std::optional<int> m_former;
};
