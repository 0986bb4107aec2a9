#pragma once

#include <cstddef>
#include <string>

namespace voxtrel::platform {

// A named section of POSIX shared memory mapped read-write.
struct SharedMemory {
    int descriptor = -1;
    void *view = nullptr;
    size_t size = 0;
    bool created = false;
    std::string objectName;
};

enum class SharedMemoryOpen {
    CreateNew,       // fails when the name exists
    CreateOrOpen,    // opens the existing one when the name exists
    OpenExisting,    // fails when the name does not exist
};

// The POSIX object name of a section name: one leading '/', and the path
// separators of the name turned into '_'.
std::string SharedMemoryObjectName(const std::string &name);

// Maps `size` bytes of the section; a section made here starts zero-filled and
// owner-only. An existing section is used only when it is private (private_objects.h);
// any other is refused and neither mapped nor written. An own section smaller than
// `size` is stale: it is made anew, except with OpenExisting, which refuses it.
bool OpenSharedMemory(const std::string &name, size_t size, SharedMemoryOpen how,
                      SharedMemory &memory);
// Unmaps and closes; the creator also removes the name.
void CloseSharedMemory(SharedMemory &memory);

} // namespace voxtrel::platform
