#pragma once

#include <cstdint>
#include <vector>

#include "voxtrel/device/device_layer.h"
#include "voxtrel/device/emulator/driven_clock.h"

// The driven clock this test program offers the library code it links: the
// whole program runs on it.
voxtrel::device::DrivenClock &TestClock();

// A play source of fixed bytes that keeps the notifications it got.
struct TestPlaySource {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    std::vector<int32_t> notifications{};

    static void Fill(uint8_t *buffer, int32_t &length, void *user)
    {
        auto *source = static_cast<TestPlaySource *>(user);
        size_t count = std::min<size_t>(static_cast<size_t>(length),
                                        source->bytes.size() - source->position);
        std::copy_n(source->bytes.begin() + static_cast<std::ptrdiff_t>(source->position), count,
                    buffer);
        source->position += count;
        length = static_cast<int32_t>(count);
    }
    static void Notify(void *user, int32_t, int32_t code)
    {
        static_cast<TestPlaySource *>(user)->notifications.push_back(code);
    }
};

// A record consumer that keeps every block.
struct TestRecordSink {
    std::vector<uint8_t> bytes;
    int32_t largestBlock = 0;

    static void Take(const uint8_t *block, int32_t length, void *user)
    {
        auto *sink = static_cast<TestRecordSink *>(user);
        sink->bytes.insert(sink->bytes.end(), block, block + length);
        sink->largestBlock = std::max(sink->largestBlock, length);
    }
};

// Bytes of a pattern that never repeats within a few minutes of audio.
inline std::vector<uint8_t> PatternBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (uint8_t &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}
