/*
 * Copies bytes into and out of caller storage under one lock, tracking only a read and a write
 * position. The used count comes from their distance. One byte always stays free, so equal
 * positions mean empty. Copies that cross the end of storage split into two memcpy calls.
 */
#include "voxtrel/support/ring_buffer.h"

#include <algorithm>
#include <cstring>

namespace voxtrel {

bool RingBuffer::Attach(uint8_t *storage, uint32_t capacity, uint32_t writePosition)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A rejected attach also detaches any earlier storage, so Write and Read then do nothing.
    if (storage == nullptr || capacity < 1 || writePosition >= capacity) {
        m_storage = nullptr;
        m_capacity = 0;
        m_readPosition = 0;
        m_writePosition = 0;
        return false;
    }
    m_storage = storage;
    m_capacity = capacity;
    // Reading restarts at 0, so the first writePosition bytes count as already held.
    m_readPosition = 0;
    m_writePosition = writePosition;
    return true;
}

uint32_t RingBuffer::UsedLocked() const
{
    if (m_capacity == 0)
        return 0;
    // Capacity 8, read at 6, write at 2: (2 + 8 - 6) % 8 gives 4 used bytes. The 64-bit sum avoids
    // wrapping.
    uint64_t distance = uint64_t{m_writePosition} + m_capacity - m_readPosition;
    return static_cast<uint32_t>(distance % m_capacity);
}

void RingBuffer::Write(const uint8_t *data, uint32_t &length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_storage == nullptr || data == nullptr) {
        length = 0;
        return;
    }
    uint32_t room = m_capacity - 1 - UsedLocked();
    uint32_t count = std::min(length, room);
    // Capacity 8, write at 6, 4 bytes: 2 go at the end and 2 at the start, and the write position
    // becomes 2.
    uint32_t first = std::min(count, m_capacity - m_writePosition);
    std::memcpy(m_storage + m_writePosition, data, first);
    std::memcpy(m_storage, data + first, count - first);
    m_writePosition = static_cast<uint32_t>((uint64_t{m_writePosition} + count) % m_capacity);
    length = count;
}

void RingBuffer::Read(uint8_t *target, uint32_t &length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_storage == nullptr) {
        length = 0;
        return;
    }
    uint32_t count = std::min(length, UsedLocked());
    uint32_t first = std::min(count, m_capacity - m_readPosition);
    if (target != nullptr) {
        std::memcpy(target, m_storage + m_readPosition, first);
        std::memcpy(target + first, m_storage, count - first);
    }
    m_readPosition = static_cast<uint32_t>((uint64_t{m_readPosition} + count) % m_capacity);
    length = count;
}

uint32_t RingBuffer::Used()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return UsedLocked();
}

uint32_t RingBuffer::Free()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_capacity == 0 ? 0 : m_capacity - 1 - UsedLocked();
}

} // namespace voxtrel
