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

// Maps `size` bytes of the section; a section made here starts zero-filled.
// An existing section smaller than `size` is refused.
bool OpenSharedMemory(const std::string &name, size_t size, SharedMemoryOpen how,
                      SharedMemory &memory);
// Unmaps and closes; the creator also removes the name.
void CloseSharedMemory(SharedMemory &memory);

} // namespace voxtrel::platform
