#pragma once

// Reads a fuzz input front to back; past its end every read gives zeros.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace voxtrel::fuzz {

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t Left() const { return size_ - at_; }
    const uint8_t *Take(size_t count)
    {
        const uint8_t *start = data_ + at_;
        at_ += std::min(count, Left());
        return start;
    }
    uint32_t Number(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes && Left() > 0; ++i)
            value |= static_cast<uint32_t>(*Take(1)) << (8 * i);
        return value;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace voxtrel::fuzz
