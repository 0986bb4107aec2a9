/*
 * Opens or creates named POSIX shared memory and maps it. The section name becomes an object name;
 * OpenSharedMemory then tries an exclusive create unless told to open. It falls back to opening
 * the existing object, which it accepts only when CheckObjectOwnership calls it private and it is
 * big enough. Only a section created here is sized and, in CloseSharedMemory, unlinked; the
 * SharedMemory record carries that fact between the two calls.
 */
#include "voxtrel/platform/shared_memory.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "voxtrel/platform/private_objects.h"

namespace voxtrel::platform {

namespace {

constexpr size_t kMaximumObjectName = 250;

// Makes the object owner-only; -1 when it exists or cannot be made.
int CreateExclusive(const std::string &objectName)
{
    return shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
}

} // namespace

std::string SharedMemoryObjectName(const std::string &name)
{
    std::string objectName = "/voxtrel.";
    for (char character : name)
        objectName += (character == '/' || character == '\\') ? '_' : character;
    if (objectName.size() <= kMaximumObjectName)
        return objectName;
    // Too long for the system: keep a prefix and tell names apart by a hash.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char character : name) {
        hash ^= character;
        hash *= 1099511628211ull;
    }
    char suffix[24];
    std::snprintf(suffix, sizeof(suffix), ".%016llx", static_cast<unsigned long long>(hash));
    return objectName.substr(0, kMaximumObjectName - std::strlen(suffix)) + suffix;
}

bool OpenSharedMemory(const std::string &name, size_t size, SharedMemoryOpen how,
                      SharedMemory &memory)
{
    // The record is cleared first, so on every false return it holds no descriptor or view.
    memory = SharedMemory();
    if (name.empty() || size == 0)
        return false;
    std::string objectName = SharedMemoryObjectName(name);
    int descriptor = -1;
    bool created = false;
    if (how != SharedMemoryOpen::OpenExisting) {
        descriptor = CreateExclusive(objectName);
        created = descriptor >= 0;
        // An existing name stops CreateNew; for CreateOrOpen it falls through to the open below.
        if (descriptor < 0 && (errno != EEXIST || how == SharedMemoryOpen::CreateNew))
            return false;
    }
    if (descriptor < 0) {
        descriptor = shm_open(objectName.c_str(), O_RDWR, 0);
        if (descriptor < 0) {
            // An object this user may not open is reported as foreign-owned.
            if (errno == EACCES)
                ReportRefusedObject(objectName, ObjectOwnership::ForeignOwner);
            return false;
        }
        struct stat status {};
        if (fstat(descriptor, &status) != 0) {
            close(descriptor);
            return false;
        }
        const ObjectOwnership ownership = CheckObjectOwnership(status);
        if (ownership != ObjectOwnership::Private) {
            close(descriptor);
            ReportRefusedObject(objectName, ownership);
            return false;
        }
        if (static_cast<size_t>(status.st_size) < size) {
            // Our own, but of no use at this size: left over from an earlier layout.
            close(descriptor);
            if (how == SharedMemoryOpen::OpenExisting)
                return false;
            // If another process makes the name between the unlink and this create, the exclusive
            // create fails and so does the call.
            shm_unlink(objectName.c_str());
            descriptor = CreateExclusive(objectName);
            created = descriptor >= 0;
            if (descriptor < 0)
                return false;
        }
    }

    // Only a new object is resized, which also zero-fills it; an opened one already holds at least
    // `size` bytes.
    bool sized = !created || ftruncate(descriptor, static_cast<off_t>(size)) == 0;
    void *view = sized ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                       : MAP_FAILED;
    if (view == MAP_FAILED) {
        close(descriptor);
        if (created)
            shm_unlink(objectName.c_str());
        return false;
    }
    memory.descriptor = descriptor;
    memory.view = view;
    memory.size = size;
    memory.created = created;
    memory.objectName = objectName;
    return true;
}

void CloseSharedMemory(SharedMemory &memory)
{
    if (memory.view != nullptr)
        munmap(memory.view, memory.size);
    if (memory.descriptor >= 0)
        close(memory.descriptor);
    if (memory.created)
        shm_unlink(memory.objectName.c_str());
    memory = SharedMemory();
}

} // namespace voxtrel::platform
