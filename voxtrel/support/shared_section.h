#pragma once

#include <cstdint>

#include "voxtrel/platform/shared_memory.h"

namespace voxtrel {

// A named shared-memory section that several processes map.
class SharedSection {
public:
    static constexpr int kMaximumNameLength = 255;
    static constexpr int kOpenExisting = 2;
    static constexpr int kCreateOrOpen = 1;

    SharedSection() = default;
    ~SharedSection();
    SharedSection(const SharedSection &) = delete;
    SharedSection &operator=(const SharedSection &) = delete;

    // Mode 2 opens an existing section; mode 1 creates it or opens the
    // existing one; any other mode creates it and fails when it exists.
    // Sections are made owner-only; an existing one is opened only when it is
    // private to this user (platform/private_objects.h).
    bool OpenSection(const char *name, uint32_t size, int mode);
    // Both copy the whole section; they return its size, or 0 when closed.
    uint32_t WriteSection(const void *data);
    uint32_t ReadSection(void *data);
    void CloseSection();

    bool IsOpen() const { return m_memory.view != nullptr; }
    bool Created() const { return m_memory.created; }
    uint32_t Size() const { return m_size; }
    const char *Name() const { return m_name; }
    void *View() const { return m_memory.view; }

private:
    char m_name[kMaximumNameLength + 1] = {};
    platform::SharedMemory m_memory;
    uint32_t m_size = 0;
};

} // namespace voxtrel
