#pragma once

#include <cstdint>
#include <mutex>

namespace voxtrel {

// A locked byte ring over storage that the caller owns. It holds at most
// capacity - 1 bytes, so that a full ring and an empty one differ.
class RingBuffer {
public:
    RingBuffer() = default;
    virtual ~RingBuffer() = default;
    RingBuffer(const RingBuffer &) = delete;
    RingBuffer &operator=(const RingBuffer &) = delete;

    // False (and nothing attached) without storage, with a capacity below 1
    // or a write position outside the storage.
    bool Attach(uint8_t *storage, uint32_t capacity, uint32_t writePosition);
    // Stores what fits; `length` becomes the number stored.
    void Write(const uint8_t *data, uint32_t &length);
    // Delivers up to `length` bytes, oldest first; without a target they are
    // dropped. `length` becomes the number delivered.
    void Read(uint8_t *target, uint32_t &length);
    uint32_t Used();
    uint32_t Free();

private:
    uint32_t UsedLocked() const;

    uint8_t *m_storage = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_readPosition = 0;
    uint32_t m_writePosition = 0;
    std::mutex m_lock;
};

} // namespace voxtrel
