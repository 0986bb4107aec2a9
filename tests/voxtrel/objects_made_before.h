/*
 * Makes a POSIX shared memory object or named semaphore under a library-derived name before the
 * library under test runs, in one of four states: open to group and world, private to another uid,
 * an owner-only leftover, or owner-only and live. The constructor fills a section with kMarker or
 * starts a semaphore at kSemaphoreValue, so Untouched can later tell whether anything wrote to it.
 * Status reports the backing file's mode and size, and the destructor unlinks the name whatever
 * the library did with it. Made must be checked first, since any failed step leaves m_made false.
 */
#pragma once

// Shared memory and named semaphores made before the library comes, as another program or
// user would have made them; removed again by the test.

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "voxtrel/platform/private_objects.h"
#include "voxtrel/platform/shared_memory.h"

namespace made_before {

// What the maker wrote: every byte of a section, the count of a semaphore.
constexpr uint8_t kMarker = 0xAB;
constexpr int kSemaphoreValue = 5;
constexpr uid_t kOtherUser = 65534;

enum class Kind { SharedMemory, Semaphore };

// How the object was there before.
enum class Before { OpenToOthers, OtherUsersPrivate, OwnStale, OwnPrivate };

// The object as someone made it before the library came; removed with this.
class MadeBefore {
public:
    MadeBefore(Kind kind, Before before, const std::string &name, size_t size)
        : m_kind(kind), m_objectName(voxtrel::platform::SharedMemoryObjectName(name)), m_size(size)
    {
        // Only OpenToOthers gets group and world access; every other state is owner read-write.
        const mode_t mode = before == Before::OpenToOthers ? 0666 : 0600;
        if (kind == Kind::SharedMemory) {
            // O_EXCL makes the constructor fail rather than adopt an object left by an earlier
            // run, leaving Made false.
            const int descriptor = shm_open(m_objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
            if (descriptor < 0)
                return;
            // A stale section is left at zero length, so it has no content and no marker is
            // written.
            const size_t size = before == Before::OwnStale ? 0 : m_size;
            // fchmod sets the mode again because the mode given to shm_open is reduced by the
            // umask.
            m_made = fchmod(descriptor, mode) == 0 && ftruncate(descriptor, size) == 0 &&
                     Chown(descriptor, before);
            if (size > 0) {
                void *view =
                    mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
                if (view != MAP_FAILED) {
                    std::memset(view, kMarker, size);
                    munmap(view, size);
                }
            }
            close(descriptor);
            return;
        }
        // A stale semaphore is only the plain empty file at the path the semaphore would use, not
        // something sem_open made.
        const std::string path = voxtrel::platform::SemaphoreFilePath(m_objectName);
        if (before == Before::OwnStale) {
            const int file = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
            m_made = file >= 0;
            if (file >= 0)
                close(file);
            return;
        }
        // The count starts at kSemaphoreValue, which Untouched compares against.
        sem_t *semaphore = sem_open(m_objectName.c_str(), O_CREAT | O_EXCL, mode, kSemaphoreValue);
        if (semaphore == SEM_FAILED)
            return;
        sem_close(semaphore);
        // The semaphore is reached through its file to set the exact mode and owner, since
        // sem_open's mode is also reduced by the umask.
        const int file = open(path.c_str(), O_RDONLY);
        m_made = file >= 0 && fchmod(file, mode) == 0 && Chown(file, before);
        if (file >= 0)
            close(file);
    }
    ~MadeBefore()
    {
        if (m_kind == Kind::SharedMemory)
            shm_unlink(m_objectName.c_str());
        else
            sem_unlink(m_objectName.c_str());
    }
    bool Made() const { return m_made; }
    // Nobody wrote it: its marker or count is as it was made.
    bool Untouched() const
    {
        if (m_kind == Kind::Semaphore) {
            sem_t *semaphore = sem_open(m_objectName.c_str(), 0);
            if (semaphore == SEM_FAILED)
                return false;
            int value = -1;
            // value stays -1 if sem_getvalue fails, and that fails the comparison.
            sem_getvalue(semaphore, &value);
            sem_close(semaphore);
            return value == kSemaphoreValue;
        }
        const int descriptor = shm_open(m_objectName.c_str(), O_RDONLY, 0);
        if (descriptor < 0)
            return false;
        // content starts zeroed, so a short read leaves zeros that also fail the marker check.
        std::vector<uint8_t> content(m_size);
        const bool read =
            pread(descriptor, content.data(), m_size, 0) == static_cast<ssize_t>(m_size);
        close(descriptor);
        for (uint8_t byte : content) {
            if (byte != kMarker)
                return false;
        }
        return read;
    }
    struct stat Status() const
    {
        // On a failed stat the zeroed struct is returned, so mode and size read as 0.
        struct stat status {};
        if (m_kind == Kind::SharedMemory)
            stat(("/dev/shm" + m_objectName).c_str(), &status);
        else
            stat(voxtrel::platform::SemaphoreFilePath(m_objectName).c_str(), &status);
        return status;
    }
    const std::string &ObjectName() const { return m_objectName; }

private:
    // Only OtherUsersPrivate changes ownership, to kOtherUser for both user and group; fchown to
    // another user needs root, which the parameterised test checks first.
    static bool Chown(int descriptor, Before before)
    {
        return before != Before::OtherUsersPrivate ||
               fchown(descriptor, kOtherUser, kOtherUser) == 0;
    }

    Kind m_kind;
    std::string m_objectName;
    size_t m_size;
    bool m_made = false;
};

} // namespace made_before
