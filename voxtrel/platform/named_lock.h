#pragma once

#include <string>

namespace voxtrel::platform {

// A lock named across the processes of one user, created owned. It is an
// advisory lock on a file in the user's runtime folder, so the system drops
// it when its holder ends, however that happens.
class NamedLock {
public:
    NamedLock() = default;
    ~NamedLock();
    NamedLock(const NamedLock &) = delete;
    NamedLock &operator=(const NamedLock &) = delete;

    // True when this object now holds the lock. `existedBefore` tells that
    // another holder has it; the object then holds nothing.
    bool Create(const std::string &name, bool &existedBefore);
    void Release();
    bool Held() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

// The folder that holds the lock files: $XDG_RUNTIME_DIR, else /tmp.
std::string NamedLockFolder();

} // namespace voxtrel::platform
