/*
 * Wraps one named shared-memory mapping from the platform layer. It records the name and size so
 * that reads and writes copy exactly that many bytes.
 */
#include "voxtrel/support/shared_section.h"

#include <cstring>

namespace voxtrel {

SharedSection::~SharedSection()
{
    CloseSection();
}

bool SharedSection::OpenSection(const char *name, uint32_t size, int mode)
{
    // Any mapping held before is closed first, even if the new open then fails.
    CloseSection();
    if (name == nullptr)
        return false;
    // Longer names are cut to 255 characters; the explicit NUL covers a name that fills the
    // buffer.
    std::strncpy(m_name, name, kMaximumNameLength);
    m_name[kMaximumNameLength] = '\0';
    m_size = size;
    platform::SharedMemoryOpen how = platform::SharedMemoryOpen::CreateNew;
    if (mode == kOpenExisting)
        how = platform::SharedMemoryOpen::OpenExisting;
    else if (mode == kCreateOrOpen)
        how = platform::SharedMemoryOpen::CreateOrOpen;
    return platform::OpenSharedMemory(m_name, size, how, m_memory);
}

uint32_t SharedSection::WriteSection(const void *data)
{
    if (m_memory.view == nullptr || data == nullptr)
        return 0;
    // Copies m_size bytes, so the caller's buffer must hold at least the section size.
    std::memcpy(m_memory.view, data, m_size);
    return m_size;
}

uint32_t SharedSection::ReadSection(void *data)
{
    if (m_memory.view == nullptr || data == nullptr)
        return 0;
    std::memcpy(data, m_memory.view, m_size);
    return m_size;
}

void SharedSection::CloseSection()
{
    platform::CloseSharedMemory(m_memory);
    std::memset(m_name, 0, sizeof(m_name));
    m_size = 0;
}

} // namespace voxtrel
