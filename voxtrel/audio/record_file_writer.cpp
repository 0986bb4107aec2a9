/*
 * Keeps up to three recording files open, each in a slot that holds its descriptor, its format and
 * byte and sample counters. StartFile claims a free slot and writes a placeholder header (for
 * G.729 also the first block header) or, when appending, reads the counters from the existing
 * file. WriteBlock passes each A-law block, with its 16-bit values, to the writer for each slot's
 * format. StopFile pads or trims the end, rewrites the header with the final counter and closes
 * the file. A failed write marks the slot, cuts the file back to its last whole block and writes
 * the header at once, so the file stays readable even if no stop follows.
 */
#include "voxtrel/audio/record_file_writer.h"

#include "voxtrel/codecs/g711.h"
#include "voxtrel/codecs/wave_format.h"
#include "voxtrel/support/regular_file.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace voxtrel::audio {

namespace {

WaveFormat ImaRecordFormat()
{
    WaveFormat format;
    format.formatTag = WaveTagImaAdpcm;
    format.channels = 1;
    format.samplesPerSecond = kRecordSampleRate;
    // 8000 * 256 / 505 in integer arithmetic gives 4055 bytes per second (the 225 remainder is
    // dropped).
    format.averageBytesPerSecond = kRecordSampleRate * kImaBlockBytes / kImaBlockSamples;
    format.blockAlign = kImaBlockBytes;
    format.bitsPerSample = 4;
    format.extraSize = 2;
    return format;
}

std::vector<uint8_t> LittleEndian(const int16_t *linear, int32_t count)
{
    // Each sample becomes its low byte then its high byte, whatever the host byte order: -2
    // (0xFFFE) becomes FE FF.
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint16_t>(linear[i]);
        bytes[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(value);
        bytes[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(value >> 8);
    }
    return bytes;
}

// The placeholder of the header (and for G.729 the first block header) in place of what the
// file held; false when they could not be written, the file then keeping its old length.
bool WriteStart(int descriptor, int32_t format)
{
    // This is written at the current position, which for a freshly opened file is its start.
    std::vector<uint8_t> start(static_cast<size_t>(RecordDataOffset(format)), kHeaderPlaceholder);
    if (format == kRecordG729) {
        uint8_t header[CodecStream::BlockHeaderBytes];
        CodecStream::WriteBlockHeader(header, CodecStream::BlockHeaderBytes);
        start.insert(start.end(), header, header + CodecStream::BlockHeaderBytes);
    }
    struct stat status {};
    // The old size is taken first so a failed write can restore it below.
    if (fstat(descriptor, &status) != 0)
        return false;
    const auto size = static_cast<int64_t>(start.size());
    // ftruncate cuts off whatever an older, longer file held past the new start.
    if (WriteAll(descriptor, start.data(), size) == size && ftruncate(descriptor, size) == 0)
        return true;
    ftruncate(descriptor, status.st_size);
    return false;
}

} // namespace

RecordFileWriter::~RecordFileWriter()
{
    StopAll();
}

bool RecordFileWriter::SlotOpen(int slot) const
{
    return slot >= 0 && slot < kSlotCount && m_slots[slot].descriptor != -1;
}

int RecordFileWriter::StartFile(const char *path, int append)
{
    // The length is checked before the lock is taken, so refused paths never wait on a stop.
    if (path == nullptr || strnlen(path, kPathLimit) >= kPathLimit)
        return -2;
    std::lock_guard<std::mutex> lock(m_lock);
    RecordSlot *slot = std::find_if(std::begin(m_slots), std::end(m_slots),
                                    [](const RecordSlot &s) { return s.descriptor == -1; });
    if (slot == std::end(m_slots))
        return -4;
    // The format is read once; the slot keeps it even if SetCurrentFormat changes later.
    const int32_t format = m_currentFormat.load();

    ExistingRecording existing;
    existing.format = format;
    FileDescriptor file;
    if (append == 0) {
        bool created = false;
        file = CreateOrOpenRegularFile(path, created);
        // Recordings are the caller's private data, also when an older file is reused or
        // appended to.
        if (file.Valid() && !created)
            fchmod(file.Get(), 0600);
        if (!file.Valid() || !WriteStart(file.Get(), format)) {
            // A file that cannot take its first bytes is not left behind.
            if (file.Valid() && created)
                unlink(path);
            return -2;
        }
    } else {
        file = OpenRegularFile(path, O_RDWR);
        const std::optional<ExistingRecording> found =
            file.Valid() ? ReadRecordFile(file.Get()) : std::nullopt;
        // Appending needs a readable record file of the current format; the seek to its end puts
        // new data after what it holds.
        if (!found || found->format != format || lseek(file.Get(), 0, SEEK_END) < 0)
            return -3;
        fchmod(file.Get(), 0600);
        // The file's own counters carry over, so its header at stop covers old and new data
        // together.
        existing = *found;
    }

    // The slot now owns the descriptor, and StopFile is what closes it.
    const int descriptor = file.Release();
    slot->descriptor = descriptor;
    slot->format = format;
    slot->dataBytes = existing.dataBytes;
    slot->samples = existing.samples;
    // startSamples marks where this recording began, so StopFile counts seconds and limits the
    // tail to the new samples only.
    slot->startSamples = existing.samples;
    slot->imaEncoder.reset();
    slot->imaWaiting = 0;
    slot->failed = false;
    if (format == kRecordG729) {
        slot->codec.ResetEncoder();
    } else if (format == kRecordImaAdpcm) {
        slot->imaEncoder = WaveConverter::Create(PcmFormat(kRecordSampleRate, 1),
                                                 ImaRecordFormat());
    }
    slot->paused = false;
    slot->path = path;
    // The slot's index is its distance from the start of the array, 0 to 2.
    return static_cast<int>(slot - m_slots);
}

void RecordFileWriter::WriteBlock(const uint8_t *block, const int16_t *samples16, int32_t count)
{
    // m_stopping is checked before the lock so a block arriving during a stop is dropped instead
    // of waiting, and again after it for a stop that began while this call waited.
    if (block == nullptr || count <= 0 || m_stopping.load() != 0)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_stopping.load() != 0)
        return;
    std::vector<int16_t> decoded;
    // The 16-bit values are decoded from A-law only when the caller had none; the coded and PCM
    // formats need them.
    if (samples16 == nullptr) {
        decoded.resize(static_cast<size_t>(count));
        AlawBufferToLinear(block, count, decoded.data());
        samples16 = decoded.data();
    }
    for (RecordSlot &slot : m_slots) {
        // Paused and failed slots skip the block entirely, so it adds neither data nor samples to
        // them.
        if (slot.descriptor != -1 && !slot.paused && !slot.failed)
            WriteSamples(slot, block, samples16, count);
    }
}

void RecordFileWriter::WriteSamples(RecordSlot &slot, const uint8_t *alaw, const int16_t *linear,
                                    int32_t count)
{
    try {
        switch (slot.format) {
        case kRecordPcm16:
            WritePcm(slot, linear, count);
            break;
        case kRecordImaAdpcm:
            WriteIma(slot, linear, count);
            break;
        case kRecordG729:
            WriteG729(slot, linear, count);
            break;
        default:
            WriteAlaw(slot, alaw, count);
        }
    } catch (const std::bad_alloc &) {
        // The block is lost for this slot; the file stays consistent.
    }
}

void RecordFileWriter::WriteAlaw(RecordSlot &slot, const uint8_t *alaw, int32_t count)
{
    if (WriteAll(slot.descriptor, alaw, count) != count)
        return WriteFailed(slot);
    // A-law is one byte per sample, so both counters grow by the same count.
    slot.dataBytes += count;
    slot.samples += count;
}

void RecordFileWriter::WritePcm(RecordSlot &slot, const int16_t *linear, int32_t count)
{
    const std::vector<uint8_t> bytes = LittleEndian(linear, count);
    const auto size = static_cast<int64_t>(bytes.size());
    if (WriteAll(slot.descriptor, bytes.data(), size) != size)
        return WriteFailed(slot);
    // PCM is two bytes per sample: 160 samples add 320 data bytes.
    slot.dataBytes += size;
    slot.samples += count;
}

void RecordFileWriter::WriteIma(RecordSlot &slot, const int16_t *linear, int32_t count)
{
    // Without an encoder the samples are dropped and no counter changes.
    if (!slot.imaEncoder)
        return;
    const std::vector<uint8_t> input = LittleEndian(linear, count);
    std::vector<uint8_t> blocks(slot.imaEncoder->OutputBound(input.size()));
    const auto result = slot.imaEncoder->Convert(input.data(), input.size(), blocks.data(),
                                                 blocks.size());
    // A conversion that fails drops the block without marking the slot failed.
    if (!result)
        return;
    // This tracks the samples of the unfinished block: 400 waiting plus 160 more gives 560 % 505 =
    // 55.
    slot.imaWaiting = (slot.imaWaiting + count) % kImaBlockSamples;
    slot.samples += count;
    if (result->made > 0) {
        const auto size = static_cast<int64_t>(result->made);
        if (WriteAll(slot.descriptor, blocks.data(), size) != size)
            return WriteFailed(slot);
        // dataBytes grows only by whole blocks the encoder finished and the file took.
        slot.dataBytes += size;
    }
}

void RecordFileWriter::WriteG729(RecordSlot &slot, const int16_t *linear, int32_t count)
{
    // The encoder keeps samples until whole frames exist, so waiting may be zero for a short
    // block.
    slot.codec.EncodeSamples(linear, count);
    slot.samples += count;
    const int32_t waiting = slot.codec.EncodedWaiting();
    if (waiting <= 0)
        return;
    std::vector<uint8_t> frames(static_cast<size_t>(waiting));
    const int32_t taken = slot.codec.TakeEncoded(frames.data(), waiting);
    // Frames of 10 bytes, a block header after every 100 bytes of frames.
    std::vector<uint8_t> bytes;
    bytes.reserve(frames.size() + frames.size() / kG729BlockBytes * 3 + 3);
    // Counting from dataBytes keeps the block header boundaries across calls and after an append:
    // with 90 bytes already written, one more 10-byte frame reaches 100 and gets a header after
    // it.
    int64_t total = slot.dataBytes;
    for (int32_t at = 0; at < taken; at += CodecStream::FrameBytes) {
        const int32_t piece = std::min(CodecStream::FrameBytes, taken - at);
        bytes.insert(bytes.end(), frames.begin() + at, frames.begin() + at + piece);
        total += piece;
        if (total % kG729BlockBytes == 0) {
            uint8_t header[CodecStream::BlockHeaderBytes];
            CodecStream::WriteBlockHeader(header, CodecStream::BlockHeaderBytes);
            bytes.insert(bytes.end(), header, header + CodecStream::BlockHeaderBytes);
        }
    }
    const auto size = static_cast<int64_t>(bytes.size());
    if (WriteAll(slot.descriptor, bytes.data(), size) != size)
        return WriteFailed(slot);
    // The counter changes only after the write went through whole, so WriteFailed cuts the file
    // back to data that was fully written.
    slot.dataBytes = total;
}

void RecordFileWriter::Pad(RecordSlot &slot)
{
    // The padding goes through the normal writers, so in every format it is encoded like recorded
    // audio.
    const std::vector<uint8_t> padding(kStopPadding, kPadValue);
    std::vector<int16_t> linear(kStopPadding);
    AlawBufferToLinear(padding.data(), kStopPadding, linear.data());
    WriteSamples(slot, padding.data(), linear.data(), kStopPadding);
    if (slot.format == kRecordImaAdpcm && slot.imaWaiting > 0 && !slot.failed) {
        // The last block is filled with silence.
        const std::vector<int16_t> silence(
            static_cast<size_t>(kImaBlockSamples - slot.imaWaiting), 0);
        const int64_t samples = slot.samples;
        WriteIma(slot, silence.data(), static_cast<int32_t>(silence.size()));
        // The silence completes the block on disk but is kept out of the sample count and thus out
        // of the seconds.
        slot.samples = samples;
    }
}

// Formats 0 and 1 write the pad value over the tail; the coded formats are cut back to the
// last whole block or frame before it.
void RecordFileWriter::Trim(RecordSlot &slot, int64_t tail)
{
    const int64_t kept = slot.samples - tail;
    const int32_t offset = RecordDataOffset(slot.format);
    switch (slot.format) {
    case kRecordAlaw:
    case kRecordPcm16: {
        const int64_t unit = slot.format == kRecordPcm16 ? 2 : 1;
        // For PCM a tail of 800 samples takes back 1600 bytes; the cap keeps it inside the data
        // written.
        const int64_t back = std::min(tail * unit, slot.dataBytes);
        slot.dataBytes -= back;
        const int64_t samples = slot.samples;
        if (lseek(slot.descriptor, offset + slot.dataBytes, SEEK_SET) >= 0) {
            // The tail is overwritten in place, not cut off: WriteSamples adds the bytes back to
            // dataBytes, so the file keeps its length.
            const std::vector<uint8_t> padding(static_cast<size_t>(back / unit), kPadValue);
            std::vector<int16_t> linear(padding.size());
            AlawBufferToLinear(padding.data(), static_cast<int32_t>(padding.size()),
                               linear.data());
            WriteSamples(slot, padding.data(), linear.data(),
                         static_cast<int32_t>(padding.size()));
        }
        // The pad samples replace recorded ones, so the sample count must not grow.
        slot.samples = samples;
        break;
    }
    case kRecordImaAdpcm: {
        // Only whole blocks of kept samples stay: kept 12000 gives 23 blocks, 5888 data bytes, and
        // a file of 60 + 5888 = 5948 bytes.
        const int64_t blocks = std::min(kept / kImaBlockSamples, slot.dataBytes / kImaBlockBytes);
        slot.dataBytes = blocks * kImaBlockBytes;
        ftruncate(slot.descriptor, offset + slot.dataBytes);
        break;
    }
    default: {
        const int64_t frames = std::min(kept / CodecStream::FrameSamples,
                                        slot.dataBytes / CodecStream::FrameBytes);
        slot.dataBytes = frames * CodecStream::FrameBytes;
        // The cut position counts the block headers between the kept frames.
        ftruncate(slot.descriptor, G729FilePosition(slot.dataBytes));
        break;
    }
    }
}

// A write that did not go through whole ends the recording there: the file is cut back to
// its last whole block, its header tells what it holds, and nothing more is written to it.
void RecordFileWriter::WriteFailed(RecordSlot &slot)
{
    // Set first so WriteBlock skips this slot from now on.
    slot.failed = true;
    const int64_t end = slot.format == kRecordG729
        ? G729FilePosition(slot.dataBytes)
        : RecordDataOffset(slot.format) + slot.dataBytes;
    ftruncate(slot.descriptor, end);
    // The header is written here as well, so the file is consistent even if the stop never comes.
    WriteFileHeader(&slot.codec, slot.descriptor, slot.format, HeaderCounter(slot));
}

int64_t RecordFileWriter::HeaderCounter(const RecordSlot &slot)
{
    if (slot.format == kRecordG729)
        return slot.dataBytes / CodecStream::FrameBytes * CodecStream::FrameSamples;
    return slot.dataBytes;
}

int RecordFileWriter::StopFile(int slotIndex, int64_t tail)
{
    if (slotIndex < 0 || slotIndex >= kSlotCount)
        return 0;
    // Set before the lock, so blocks that arrive while the stop waits for or holds it are dropped.
    m_stopping.store(1);
    int64_t seconds = 0;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        RecordSlot &slot = m_slots[slotIndex];
        // Whether to pad is decided from the value given, before the clamp can turn a tail into 0.
        const bool pad = tail <= 0;
        // The tail never reaches into what the file held before this recording.
        tail = std::clamp<int64_t>(tail, 0, slot.samples - slot.startSamples);
        // With 16000 samples from an append, 24000 now and a tail of 10000, the tail is clamped to
        // 8000 and this gives 0 seconds; the division truncates.
        seconds = (slot.samples - slot.startSamples - tail) / kRecordSampleRate;
        if (slot.descriptor != -1) {
            if (slot.failed) {
                // The file stays as the failed write left it.
            } else if (pad) {
                Pad(slot);
                // The padding counts here: 12000 recorded plus 4000 padding gives 2 seconds.
                seconds = (slot.samples - slot.startSamples) / kRecordSampleRate;
            } else {
                Trim(slot, tail);
            }
            failed = slot.failed
                || !WriteFileHeader(&slot.codec, slot.descriptor, slot.format,
                                    HeaderCounter(slot));
            // The file is closed even when a write failed, and a failed close is reported the same
            // way.
            failed = close(slot.descriptor) != 0 || failed;
            slot.descriptor = -1;
            // The encoders are reset so the next recording in this slot starts fresh.
            slot.codec.ResetEncoder();
            slot.imaEncoder.reset();
            slot.imaWaiting = 0;
            slot.failed = false;
        }
        // A free slot is also cleared, so stopping an unused index is harmless.
        slot.path.clear();
        slot.paused = false;
    }
    m_stopping.store(0);
    if (failed)
        return kWriteFailed;
    return static_cast<int>(std::max<int64_t>(seconds, 0));
}

void RecordFileWriter::StopAll()
{
    // Every slot stops padded; the destructor uses this to finish open files.
    for (int slot = 0; slot < kSlotCount; ++slot)
        StopFile(slot, 0);
}

int RecordFileWriter::StartRecording(const char *path, int append)
{
    const int slot = StartFile(path, append);
    // Only a full set of slots (-4) leads to stopping all three and a retry; other errors return
    // directly.
    if (slot != -4)
        return slot;
    StopAll();
    return StartFile(path, append);
}

int RecordFileWriter::Pause(int slot)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!SlotOpen(slot))
        return 0;
    // While paused, blocks are skipped, so the paused time adds no samples and no seconds.
    m_slots[slot].paused = true;
    return 1;
}

int RecordFileWriter::Resume(int slot)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!SlotOpen(slot))
        return 0;
    m_slots[slot].paused = false;
    return 1;
}

int RecordFileWriter::SetCurrentFormat(int32_t format)
{
    if (!IsRecordFileFormat(format))
        return 0;
    // Only later starts use the new format; open slots keep their own.
    m_currentFormat.store(format);
    return 1;
}

std::string RecordFileWriter::Path(int slot)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!SlotOpen(slot))
        return {};
    // The path is copied under the lock, so a stop cannot clear it mid-read.
    return m_slots[slot].path;
}

} // namespace voxtrel::audio
