/*
 * Turns an open play file into A-law bytes at 8000 Hz for the mixer. OpenFile probes the file and
 * picks a reader. G.729 files go through a codec, PCM WAVE at a multiple of 8000 Hz has its
 * samples picked directly, other PCM rates go through a converter, and raw or A-law WAVE data is
 * copied. Every path except G.729 reads through ReadData, which counts bytes from the data offset
 * and stops at the data length; Rewind resets that count for looping.
 */
#include "voxtrel/audio/play_file_stream.h"

#include <algorithm>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/support/regular_file.h"

namespace voxtrel::audio {

namespace {

constexpr uint8_t kSilence = 0x55;
constexpr int32_t kG729BlockRead = CodecStream::BlockHeaderBytes + kG729BlockBytes;
constexpr int32_t kG729BlockSamples = kG729BlockBytes / CodecStream::FrameBytes
    * CodecStream::FrameSamples;

// Bytes of input per output sample when the rate is a multiple of 8000; 0 when it is not.
int32_t PickingStep(const PlayFileInfo &info)
{
    if (info.sampleRate % kPlayOutputRate != 0)
        return 0;
    // For example, 16-bit stereo at 16000 Hz gives 2 * 2 * 2 = 8 bytes per output sample, while
    // 44100 Hz gives 0 and the converter is used. Widths above 16 bits count as 2 bytes.
    return static_cast<int32_t>(info.sampleRate / kPlayOutputRate) * info.channels
        * std::min(info.bitsPerSample / 8, 2);
}

int32_t FrameBytes(const PlayFileInfo &info)
{
    return info.channels * (info.bitsPerSample / 8);
}

} // namespace

bool PlayFileStream::OpenFile(const char *path)
{
    CloseFile();
    if (path == nullptr || path[0] == '\0')
        return false;
    // Release hands the descriptor over, so only CloseFile closes it.
    m_descriptor = OpenRegularFile(path, O_RDONLY).Release();
    if (m_descriptor < 0)
        return false;
    // The probe's result is not checked, so an unsupported file is still opened and played as raw
    // A-law.
    ProbePlayFile(m_descriptor, m_info);
    m_converter.reset();
    m_codec.reset();
    // PCM at a multiple of 8000 Hz needs no converter, because ReadPicked handles it.
    if (m_info.kind == kPlayWavePcm && PickingStep(m_info) == 0) {
        WaveFormat from;
        from.formatTag = WaveTagPcm;
        from.channels = m_info.channels;
        from.samplesPerSecond = m_info.sampleRate;
        from.bitsPerSample = m_info.bitsPerSample;
        from.blockAlign = static_cast<uint16_t>(FrameBytes(m_info));
        from.averageBytesPerSecond = m_info.sampleRate * from.blockAlign;
        WaveFormat to;
        to.formatTag = WaveTagAlaw;
        to.channels = 1;
        to.samplesPerSecond = kPlayOutputRate;
        to.bitsPerSample = 8;
        to.blockAlign = 1;
        to.averageBytesPerSecond = kPlayOutputRate;
        m_converter = WaveConverter::Create(from, to);
    } else if (m_info.kind == kPlayG729) {
        m_codec.reset(new (std::nothrow) CodecStream);
    }
    // The probe moved the file position; this puts it back at the data and zeroes the count.
    Rewind();
    return true;
}

void PlayFileStream::CloseFile()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

void PlayFileStream::Rewind()
{
    if (m_descriptor >= 0)
        lseek(m_descriptor, m_info.dataOffset, SEEK_SET);
    m_info.bytesRead = 0;
}

int32_t PlayFileStream::Read(uint8_t *buffer, int32_t n)
{
    if (m_descriptor < 0 || buffer == nullptr || n <= 0)
        return 0;
    switch (m_info.kind) {
    case kPlayG729:
        return ReadG729(buffer, n);
    case kPlayWavePcm:
        return m_converter != nullptr ? ReadConverted(buffer, n) : ReadPicked(buffer, n);
    // A-law WAVE data falls to the default case and is copied byte for byte, like raw data.
    default:
        return ReadRaw(buffer, n);
    }
}

int64_t PlayFileStream::ReadData(uint8_t *bytes, int64_t count)
{
    const int64_t before = m_info.bytesRead;
    const int64_t got = ReadAll(m_descriptor, bytes, count);
    m_info.bytesRead += got;
    // Bytes past the data length are dropped. With a length of 1000 and 900 already read, a
    // 200-byte read returns 100, and every later read returns 0 until Rewind.
    if (m_info.bytesRead > m_info.dataLength)
        return std::max<int64_t>(m_info.dataLength - before, 0);
    return got;
}

int32_t PlayFileStream::ReadRaw(uint8_t *buffer, int32_t n)
{
    return static_cast<int32_t>(ReadData(buffer, n));
}

int32_t PlayFileStream::ReadG729(uint8_t *buffer, int32_t n)
{
    if (m_codec == nullptr || !m_codec->Ready())
        return 0;
    // A block that decodes to nothing is passed over; the file ends where reads do.
    while (m_codec->DecodedWaiting() == 0) {
        uint8_t block[kG729BlockRead];
        // G.729 reads bypass ReadData, so the data length does not bound them.
        const int64_t got = ReadAll(m_descriptor, block, kG729BlockRead);
        if (got <= 0)
            return 0;
        // A read that holds only the block header, or less, decodes nothing, and the loop reads
        // again.
        if (got > CodecStream::BlockHeaderBytes)
            m_codec->DecodeBytes(block + CodecStream::BlockHeaderBytes,
                                 static_cast<int32_t>(got - CodecStream::BlockHeaderBytes));
    }
    int16_t samples[kG729BlockSamples];
    // At most one block's samples are returned per call, even when more are asked for.
    const int32_t count = m_codec->TakeDecoded(samples, std::min(n, kG729BlockSamples));
    LinearBufferToAlaw(samples, count, buffer);
    return count;
}

int32_t PlayFileStream::ReadPicked(uint8_t *buffer, int32_t n)
{
    const int32_t step = PickingStep(m_info);
    // step * n bytes give n output samples; for example, step 8 and 160 samples read 1280 bytes.
    const size_t want = static_cast<size_t>(step) * static_cast<size_t>(n);
    if (m_scratch.size() < want)
        m_scratch.resize(want);
    const int64_t got = ReadData(m_scratch.data(), static_cast<int64_t>(want));
    int32_t made = 0;
    for (int64_t at = 0; at < got && made < n; at += step, ++made) {
        if (m_info.bitsPerSample == 8) {
            buffer[made] = Unsigned8ToAlaw(m_scratch[static_cast<size_t>(at)]);
        } else if (at + 1 < got) {
            const auto low = m_scratch[static_cast<size_t>(at)];
            const auto high = m_scratch[static_cast<size_t>(at + 1)];
            // The first little-endian 16-bit sample of each step.
            buffer[made] = LinearToAlaw(static_cast<int16_t>(low | (high << 8)));
        } else {
            // A final 16-bit sample that was cut after its low byte becomes silence.
            buffer[made] = kSilence;
        }
    }
    return made;
}

int32_t PlayFileStream::ReadConverted(uint8_t *buffer, int32_t n)
{
    const int32_t frameBytes = FrameBytes(m_info);
    int32_t made = 0;
    // Output the converter still holds comes first.
    std::optional<ConvertResult> held = m_converter->Convert(nullptr, 0, buffer, n);
    if (held)
        made = static_cast<int32_t>(held->made);
    while (made < n) {
        // Input frames for the rest of the output, plus one. For example, 160 samples from 44100
        // Hz need 160 * 44100 / 8000 + 1 = 883 frames, which is 3532 bytes in 16-bit stereo.
        const int64_t frames = int64_t{n - made} * m_info.sampleRate / kPlayOutputRate + 1;
        const size_t want = static_cast<size_t>(frames * frameBytes);
        if (m_scratch.size() < want)
            m_scratch.resize(want);
        const int64_t got = ReadData(m_scratch.data(), static_cast<int64_t>(want));
        // Less than a whole frame ends the read, so the result may be shorter than n.
        if (got < frameBytes)
            break;
        std::optional<ConvertResult> converted = m_converter->Convert(
            m_scratch.data(), static_cast<size_t>(got), buffer + made,
            static_cast<size_t>(n - made));
        if (!converted)
            break;
        made += static_cast<int32_t>(converted->made);
    }
    return made;
}

} // namespace voxtrel::audio
