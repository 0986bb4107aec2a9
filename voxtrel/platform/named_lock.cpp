/*
 * Holds a per-user named lock as an exclusive flock on a file whose name joins the folder, the
 * user id and the name. Create drops any lock held before and keeps the descriptor only on
 * success; Release and the destructor unlock and close it.
 */
#include "voxtrel/platform/named_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace voxtrel::platform {

std::string NamedLockFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return runtime;
    return "/tmp";
}

NamedLock::~NamedLock()
{
    Release();
}

bool NamedLock::Create(const std::string &name, bool &existedBefore)
{
    existedBefore = false;
    Release();
    if (name.empty())
        return false;
    std::string safeName;
    for (char character : name)
        safeName += (character == '/' || character == '\\') ? '_' : character;
    std::string path = NamedLockFolder() + "/voxtrel-" + std::to_string(getuid()) + "-" +
                       safeName + ".lock";
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    // LOCK_NB makes a lock that is held elsewhere fail at once with EWOULDBLOCK, which is reported
    // as existedBefore.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        existedBefore = errno == EWOULDBLOCK;
        close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}

void NamedLock::Release()
{
    if (m_descriptor < 0)
        return;
    flock(m_descriptor, LOCK_UN);
    close(m_descriptor);
    m_descriptor = -1;
}

} // namespace voxtrel::platform
