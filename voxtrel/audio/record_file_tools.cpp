#include "voxtrel/audio/record_file_tools.h"

#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/gain.h"
#include "voxtrel/support/regular_file.h"

#include <climits>
#include <cstdlib>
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
// Recordings are calls with customers: only their owner reads them.
constexpr mode_t kOwnerOnly = 0600;

bool SameFile(int first, const struct stat &second)
{
    struct stat status {};
    return fstat(first, &status) == 0 && status.st_dev == second.st_dev
        && status.st_ino == second.st_ino;
}

// The new contents of a file, written beside it and put in its place only once they are
// whole: a failure leaves the old file (or none) as it was, and no part-written one.
class ReplacementFile {
public:
    // Refuses a target that exists and is not a regular file. The new file is owner-only,
    // whatever the old one allowed. Its hidden name is short, so any name the target may
    // have leaves room for it.
    explicit ReplacementFile(const std::string &target) : m_target(target)
    {
        struct stat status {};
        if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return;
        const size_t slash = target.rfind('/');
        m_temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1))
            + ".vx-XXXXXX";
        m_file = FileDescriptor(mkostemp(m_temporary.data(), O_CLOEXEC));
        if (!m_file.Valid()) {
            m_temporary.clear();
            return;
        }
        fchmod(m_file.Get(), kOwnerOnly);
    }
    ~ReplacementFile()
    {
        if (!m_temporary.empty())
            unlink(m_temporary.c_str());
    }
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    bool Valid() const { return m_file.Valid(); }
    int Get() const { return m_file.Get(); }
    // Puts the new file in the target's place; false when it could not be finished.
    bool Commit()
    {
        if (fsync(m_file.Get()) != 0 || rename(m_temporary.c_str(), m_target.c_str()) != 0)
            return false;
        m_temporary.clear();
        return true;
    }

private:
    std::string m_target;
    std::string m_temporary;
    FileDescriptor m_file;
};

// Writes the A-law file in a new file beside `path` and puts it in its place.
int ReplaceWithAlawFile(const std::string &path, const std::vector<uint8_t> &data)
{
    ReplacementFile file(path);
    if (!file.Valid())
        return -6;
    const auto size = static_cast<int64_t>(data.size());
    const bool written = WriteFileHeader(nullptr, file.Get(), kRecordAlaw, size)
        && WriteAll(file.Get(), data.data(), size) == size;
    return written && file.Commit() ? 1 : -6;
}

} // namespace

int SetFileVolume(const char *path, int32_t percent)
{
    if (percent == 100)
        return 0;
    if (path == nullptr)
        return -2;
    const FileDescriptor file = OpenRegularFile(path, O_RDWR);
    if (!file.Valid())
        return -2;
    const std::optional<ExistingRecording> recording = ReadRecordFile(file.Get());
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
    if (lseek(file.Get(), kRecordHeaderBytes, SEEK_SET) != kRecordHeaderBytes)
        return -4;
    data.resize(static_cast<size_t>(
        ReadAll(file.Get(), data.data(), static_cast<int64_t>(data.size()))));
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
    const FileDescriptor input = OpenRegularFile(source, O_RDONLY);
    if (!input.Valid())
        return -2;
    struct stat status {};
    if (fstat(input.Get(), &status) != 0 || status.st_size <= kRecordHeaderBytes)
        return -3;
    uint8_t header[kRecordHeaderBytes] = {};
    uint8_t tag[kRecordHeaderBytes] = {};
    CodecStream::WriteG729Header(tag, kRecordHeaderBytes, 0, 0);
    if (ReadAll(input.Get(), header, kRecordHeaderBytes) != kRecordHeaderBytes
        || std::memcmp(header, tag, kG729TagBytes) != 0)
        return -4;

    // The decoded file replaces the destination only once it is whole.
    struct stat target {};
    if (stat(destination, &target) == 0 && SameFile(input.Get(), target))
        return -5;
    ReplacementFile output(destination);
    if (!output.Valid())
        return -5;
    if (WriteAll(output.Get(), header, kRecordHeaderBytes) != kRecordHeaderBytes)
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
            const int64_t got = ReadAll(input.Get(), block, kBlock);
            if (got > CodecStream::BlockHeaderBytes) {
                decoder->DecodeBytes(block + CodecStream::BlockHeaderBytes,
                                     static_cast<int32_t>(got - CodecStream::BlockHeaderBytes));
                const int32_t count = decoder->TakeDecoded(samples, kBlockSamples);
                LinearBufferToAlaw(samples, count, alaw);
                if (WriteAll(output.Get(), alaw, count) != count)
                    return -6;
                total += count;
            }
            if (got < kBlock)
                break;
        }
        if (total > INT_MAX || !WriteFileHeader(nullptr, output.Get(), kRecordAlaw, total)
            || !output.Commit())
            return -6;
        return static_cast<int>(total);
    } catch (const std::bad_alloc &) {
        return -6;
    }
}

} // namespace voxtrel::audio
