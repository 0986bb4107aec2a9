#include "voxtrel/audio/record_file_tools.h"

#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/gain.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace voxtrel::audio {

namespace {

constexpr int32_t kG729TagBytes = 14;

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

bool SameFile(int first, int second)
{
    struct stat a {};
    struct stat b {};
    return fstat(first, &a) == 0 && fstat(second, &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

// Writes the A-law file in a new file beside `path` and puts it in its place.
int ReplaceWithAlawFile(const std::string &path, const std::vector<uint8_t> &data)
{
    std::string temporary = path + ".XXXXXX";
    Descriptor file(mkstemp(temporary.data()));
    if (!file.valid())
        return -6;
    const auto size = static_cast<int64_t>(data.size());
    const bool written = WriteFileHeader(nullptr, file.get(), kRecordAlaw, size)
        && WriteAll(file.get(), data.data(), size) == size && fsync(file.get()) == 0;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return -6;
    }
    return 1;
}

} // namespace

int SetFileVolume(const char *path, int32_t percent)
{
    if (percent == 100)
        return 0;
    if (path == nullptr)
        return -2;
    Descriptor file(open(path, O_RDWR | O_CLOEXEC));
    if (!file.valid())
        return -2;
    const std::optional<ExistingRecording> recording = ReadRecordFile(file.get());
    if (!recording || recording->format != kRecordAlaw || recording->dataBytes <= 0)
        return -5;
    if (recording->dataBytes > INT_MAX)
        return -3;
    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(recording->dataBytes));
    } catch (const std::bad_alloc &) {
        return -3;
    }
    if (lseek(file.get(), kRecordHeaderBytes, SEEK_SET) != kRecordHeaderBytes)
        return -4;
    data.resize(static_cast<size_t>(
        ReadAll(file.get(), data.data(), static_cast<int64_t>(data.size()))));
    if (data.empty())
        return -4;
    ScaleAlawBufferPercent(data.data(), static_cast<int32_t>(data.size()), percent);
    try {
        return ReplaceWithAlawFile(path, data);
    } catch (const std::bad_alloc &) {
        return -3;
    }
}

int DecodeG729File(const char *source, const char *destination)
{
    if (source == nullptr || destination == nullptr || source[0] == '\0'
        || destination[0] == '\0')
        return -1;
    Descriptor input(open(source, O_RDONLY | O_CLOEXEC));
    if (!input.valid())
        return -2;
    struct stat status {};
    if (fstat(input.get(), &status) != 0 || status.st_size <= kRecordHeaderBytes)
        return -3;
    uint8_t header[kRecordHeaderBytes] = {};
    uint8_t tag[kRecordHeaderBytes] = {};
    CodecStream::WriteG729Header(tag, kRecordHeaderBytes, 0, 0);
    if (ReadAll(input.get(), header, kRecordHeaderBytes) != kRecordHeaderBytes
        || std::memcmp(header, tag, kG729TagBytes) != 0)
        return -4;

    Descriptor output(open(destination, O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!output.valid() || SameFile(input.get(), output.get()))
        return -5;
    fchmod(output.get(), 0600);
    if (ftruncate(output.get(), 0) != 0
        || WriteAll(output.get(), header, kRecordHeaderBytes) != kRecordHeaderBytes)
        return -6;

    try {
        auto decoder = std::make_unique<CodecStream>();
        constexpr int32_t kBlock = CodecStream::BlockHeaderBytes + kG729BlockBytes;
        constexpr int32_t kBlockSamples =
            kG729BlockBytes / CodecStream::FrameBytes * CodecStream::FrameSamples;
        uint8_t block[kBlock];
        int16_t samples[kBlockSamples];
        uint8_t alaw[kBlockSamples];
        int64_t total = 0;
        for (;;) {
            const int64_t got = ReadAll(input.get(), block, kBlock);
            if (got > CodecStream::BlockHeaderBytes) {
                decoder->DecodeBytes(block + CodecStream::BlockHeaderBytes,
                                     static_cast<int32_t>(got - CodecStream::BlockHeaderBytes));
                const int32_t count = decoder->TakeDecoded(samples, kBlockSamples);
                LinearBufferToAlaw(samples, count, alaw);
                if (WriteAll(output.get(), alaw, count) != count)
                    return -6;
                total += count;
            }
            if (got < kBlock)
                break;
        }
        if (total > INT_MAX || !WriteFileHeader(nullptr, output.get(), kRecordAlaw, total))
            return -6;
        return static_cast<int>(total);
    } catch (const std::bad_alloc &) {
        return -6;
    }
}

} // namespace voxtrel::audio
