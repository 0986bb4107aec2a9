#pragma once

#include <cstdint>
#include <memory>

#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/stream_format.h"
#include "voxtrel/support/ring_buffer.h"

namespace voxtrel::audio {

// One producer's stream in the mixer: a FIFO of A-law at 8000 Hz with its
// own gain, group and callback. The mixer owns it and guards its fields.
struct MixerStream {
    uint8_t active = 1;
    PlayStateRequest request{};
    PlayStateCallback callback = nullptr;
    std::unique_ptr<uint8_t[]> storage;
    RingBuffer fifo;
    int32_t capacity = 0;
    // Removed by the mixer once it ran dry and its callback was told.
    uint8_t oneShot = 0;
    // Made from a whole buffer rather than added empty for a producer.
    uint8_t bufferMark = 0;
    int32_t id = 0;
    uint8_t dryNotified = 0;
    StreamFormat format;
    // Totals of A-law bytes; 64 bits so that a long stream's position holds.
    int64_t bytesMixed = 0;
    int64_t bytesWritten = 0;
    uint16_t group = 0;
    float gain = 1.0f;
};

} // namespace voxtrel::audio
