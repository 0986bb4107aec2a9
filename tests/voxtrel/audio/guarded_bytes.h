/*
 * Places a copy of caller bytes so they end exactly where a second, inaccessible page begins. Any
 * read past the copy then faults. The object owns the two-page mapping and unmaps it once, since
 * copying is disabled.
 */
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Caller bytes that end right before an unreadable page: reading one byte
// past them stops the test program.
class GuardedBytes {
public:
    GuardedBytes(const void *data, size_t size) : m_page(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    {
        void *mapping = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = static_cast<uint8_t *>(mapping);
        mprotect(m_base + m_page, m_page, PROT_NONE);
        // The size must be at most one page, because the copy starts that many bytes before the
        // guard page.
        m_data = m_base + m_page - size;
        std::memcpy(m_data, data, size);
    }
    ~GuardedBytes() { munmap(m_base, 2 * m_page); }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    template <typename T>
    T *As() const
    {
        return reinterpret_cast<T *>(m_data);
    }

private:
    size_t m_page;
    uint8_t *m_base = nullptr;
    uint8_t *m_data = nullptr;
};
