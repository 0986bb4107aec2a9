/*
 * Buffers data around a G.729 encoder and decoder that are reached through single entry functions
 * taking an operation code (create, one frame, free). On the encode side, samples collect in
 * `encoderInput_`; each whole run of 80 samples is encoded into `encoded_`, the remainder waits
 * for the next call, and `TakeEncoded` drains the output from the front. On the decode side, each
 * whole 10 bytes becomes 80 samples in `decoded_`, and any remainder is discarded. Static helpers
 * write and check the 3-byte block header and the 44-byte file header.
 */
#include "voxtrel/codecs/codec_stream.h"

#include "voxtrel/codecs/g729/codec_entries.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace voxtrel {

namespace {

constexpr char kFileTag[] = "WAVEFMTPELONIX";
// The tag's terminating null is not part of the 14 bytes copied or compared.
constexpr int32_t kFileTagBytes = 14;
constexpr int32_t kSampleCountOffset = 40;
constexpr uint8_t kBlockHeader[CodecStream::BlockHeaderBytes] = {0x6B, 0x21, 0x64};

template <typename T>
void DropFront(std::vector<T> &buffer, size_t count)
{
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(count));
}

} // namespace

CodecStream::CodecStream()
{
    // The encoder's create call reads its option through `input`, which points at a zero that
    // lives only for this call.
    G729EncoderIo encoderIo{};
    const int16_t voiceActivityOff = 0;
    encoderIo.input = &voiceActivityOff;
    // A failed create leaves the handle null, so `Ready` is false and coding is skipped.
    if (G729EncoderOp(nullptr, G729Create, &encoderIo, nullptr) == 0)
        encoder_ = encoderIo.output;
    G729DecoderIo decoderIo{};
    if (G729DecoderOp(nullptr, G729Create, &decoderIo, nullptr) == 0)
        decoder_ = decoderIo.output;
}

CodecStream::~CodecStream()
{
    if (encoder_ != nullptr)
        G729EncoderOp(encoder_, G729Free, nullptr, nullptr);
    if (decoder_ != nullptr)
        G729DecoderOp(decoder_, G729Free, nullptr, nullptr);
}

int CodecStream::EncodeSamples(const int16_t *samples, int32_t count)
{
    if (samples == nullptr || count <= 0)
        return 0;
    // A stream without a codec reports success but buffers nothing.
    if (!Ready())
        return 1;
    try {
        encoderInput_.insert(encoderInput_.end(), samples, samples + count);
        size_t done = 0;
        // With 200 samples buffered, frames start at 0 and 80, `done` ends at 160, and 40 samples
        // wait for the next call.
        for (; encoderInput_.size() - done >= FrameSamples; done += FrameSamples) {
            uint8_t frame[FrameBytes] = {};
            G729EncoderIo io{};
            io.input = encoderInput_.data() + done;
            io.output = frame;
            if (G729EncoderOp(encoder_, G729OneFrame, &io, nullptr) == 0)
                encoded_.insert(encoded_.end(), frame, frame + std::clamp(io.byteCount, 0, FrameBytes));
        }
        DropFront(encoderInput_, done);
    } catch (const std::bad_alloc &) {
        return 1; // the frame is skipped
    }
    return 1;
}

int32_t CodecStream::TakeEncoded(uint8_t *destination, int32_t n)
{
    if (destination == nullptr || n <= 0)
        return 0;
    // No more than is waiting is taken. `encodedTotal_` counts the bytes taken since the last
    // `ResetEncoder`.
    const int32_t count = std::min(n, EncodedWaiting());
    std::memcpy(destination, encoded_.data(), static_cast<size_t>(count));
    DropFront(encoded_, static_cast<size_t>(count));
    encodedTotal_ += count;
    return count;
}

int CodecStream::DecodeBytes(const uint8_t *bytes, int32_t length)
{
    if (bytes == nullptr || length < 0)
        return 0;
    if (!Ready())
        return 1;
    try {
        decoderInput_.insert(decoderInput_.end(), bytes, bytes + length);
        size_t done = 0;
        // From 25 bytes, two frames are decoded and the last 5 bytes are dropped.
        for (; decoderInput_.size() - done >= FrameBytes; done += FrameBytes) {
            int16_t samples[FrameSamples] = {};
            G729DecoderIo io{};
            io.output = samples;
            io.input = decoderInput_.data() + done;
            io.byteCount = FrameBytes;
            io.erasureFlag = 0;
            if (G729DecoderOp(decoder_, G729OneFrame, &io, nullptr) == 0)
                decoded_.insert(decoded_.end(), samples, samples + FrameSamples);
        }
    } catch (const std::bad_alloc &) {
    }
    decoderInput_.clear(); // an incomplete frame is dropped
    return 1;
}

int32_t CodecStream::TakeDecoded(int16_t *destination, int32_t n)
{
    if (destination == nullptr || n <= 0)
        return 0;
    const int32_t count = std::min(n, DecodedWaiting());
    std::copy_n(decoded_.begin(), count, destination);
    DropFront(decoded_, static_cast<size_t>(count));
    return count;
}

void CodecStream::ResetEncoder()
{
    encoderInput_.clear();
    // Bytes already encoded stay waiting; only the partial input and the running total are
    // cleared.
    encodedTotal_ = 0;
}

void CodecStream::ResetDecoder()
{
    decoderInput_.clear();
}

int CodecStream::WriteBlockHeader(uint8_t *destination, int32_t room)
{
    if (destination == nullptr || room < BlockHeaderBytes)
        return 0;
    std::memcpy(destination, kBlockHeader, BlockHeaderBytes);
    return BlockHeaderBytes;
}

int CodecStream::WriteG729Header(uint8_t *destination, int32_t room, int32_t,
                                 int32_t sampleCount)
{
    if (destination == nullptr || room < HeaderBytes)
        return 0;
    std::memcpy(destination, kFileTag, kFileTagBytes);
    // Bytes 14 to 17 get fixed values; the other bytes up to 43, apart from the count, are left as
    // the caller had them.
    destination[14] = 0;
    destination[15] = 0;
    destination[16] = 0x10;
    destination[17] = 0x01;
    const uint32_t count = static_cast<uint32_t>(sampleCount);
    // The count is written little-endian at offset 40, so 8000 (0x1F40) is written as 0x40, 0x1F,
    // 0x00, 0x00.
    for (int i = 0; i < 4; ++i)
        destination[kSampleCountOffset + i] = static_cast<uint8_t>(count >> (8 * i));
    return 1;
}

int32_t CodecStream::ReadG729Header(const uint8_t *bytes, int32_t length)
{
    if (bytes == nullptr || length < HeaderBytes
        || std::memcmp(bytes, kFileTag, kFileTagBytes) != 0)
        return -1;
    if (bytes[16] != 0x10 && bytes[17] != 0x01)
        return -1;
    uint32_t count = 0;
    // The count is read back in the same little-endian order used by `WriteG729Header`.
    for (int i = 0; i < 4; ++i)
        count |= static_cast<uint32_t>(bytes[kSampleCountOffset + i]) << (8 * i);
    return static_cast<int32_t>(count);
}

} // namespace voxtrel
