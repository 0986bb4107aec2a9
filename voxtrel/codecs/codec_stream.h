#pragma once

#include <cstdint>
#include <vector>

namespace voxtrel {

// Buffers samples and bytes around one G.729 encoder (activity detection off) and one
// decoder, so that callers feed and take any amounts while the codec works on whole
// frames; and the framing of the library's G.729 files. One thread at a time.
class CodecStream
{
public:
    static constexpr int32_t FrameSamples = 80;
    static constexpr int32_t FrameBytes = 10;
    static constexpr int32_t HeaderBytes = 44;
    static constexpr int32_t BlockHeaderBytes = 3;

    CodecStream();
    ~CodecStream();
    CodecStream(const CodecStream &) = delete;
    CodecStream &operator=(const CodecStream &) = delete;

    // False when the codec could not be created; the stream then codes nothing.
    bool Ready() const { return encoder_ != nullptr && decoder_ != nullptr; }

    // 1, or 0 when count <= 0 or samples is null; every whole 80 samples become a frame.
    int EncodeSamples(const int16_t *samples, int32_t count);
    int32_t TakeEncoded(uint8_t *destination, int32_t n);
    // 1, or 0 for bad input; every whole 10 bytes become 80 samples, the rest is dropped.
    int DecodeBytes(const uint8_t *bytes, int32_t length);
    int32_t TakeDecoded(int16_t *destination, int32_t n);

    int32_t EncodedWaiting() const { return static_cast<int32_t>(encoded_.size()); }
    int32_t DecodedWaiting() const { return static_cast<int32_t>(decoded_.size()); }
    void ResetEncoder();
    void ResetDecoder();
    int32_t BlockSize() const { return blockSize_; }
    int32_t EncodedTotal() const { return encodedTotal_; }

    // 3 after writing 0x6B 0x21 0x64, or 0 when room < 3.
    static int WriteBlockHeader(uint8_t *destination, int32_t room);
    // 1 after writing the tag, the format bytes and the sample count; 0 when room < 44.
    static int WriteG729Header(uint8_t *destination, int32_t room, int32_t ignored,
                               int32_t sampleCount);
    // The sample count, or -1 for a header that is short or not of a G.729 file.
    static int32_t ReadG729Header(const uint8_t *bytes, int32_t length);

private:
    void *encoder_ = nullptr;
    void *decoder_ = nullptr;
    std::vector<uint8_t> encoded_;
    std::vector<int16_t> decoded_;
    std::vector<int16_t> encoderInput_;
    std::vector<uint8_t> decoderInput_;
    int32_t blockSize_ = 100;
    int32_t encodedTotal_ = 0;
};

} // namespace voxtrel
