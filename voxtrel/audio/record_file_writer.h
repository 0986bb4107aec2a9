#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/codecs/codec_stream.h"
#include "voxtrel/codecs/wave_converter.h"

namespace voxtrel::audio {

// Up to three recording files written at once from the recorded A-law blocks, each in the
// format that was current when it started. One lock covers the slots; a block that arrives
// while a stop runs is dropped.
class RecordFileWriter {
public:
    static constexpr int kSlotCount = 3;
    // Paths of this many characters or more are refused.
    static constexpr size_t kPathLimit = 260;
    // A stop without a tail appends half a second of this A-law value.
    static constexpr int32_t kStopPadding = 4000;
    static constexpr uint8_t kPadValue = 0x55;
    // What a stop returns when a write to the file failed: the recording ended there.
    static constexpr int kWriteFailed = -6;

    RecordFileWriter() = default;
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter &) = delete;
    RecordFileWriter &operator=(const RecordFileWriter &) = delete;

    // Starts a file in the first free slot; when all three are busy, stops them first. The
    // slot 0..2; -2 the file could not be created or written, the path is too long or names
    // no regular file, -3 it could not be opened for appending or holds no record file of the
    // current format. Only a file it creates is made owner-only.
    int StartRecording(const char *path, int append);
    // One recorded block, with its 16-bit values when the record path has them (else null).
    void WriteBlock(const uint8_t *block, const int16_t *samples16, int32_t count);
    // Closes the slot's file, padded (tail <= 0) or with `tail` samples trimmed off its end;
    // the seconds recorded since the start without the tail, or kWriteFailed when a write to
    // the file failed (the file then ends whole where the failure came).
    int StopFile(int slot, int64_t tail);
    void StopAll();

    // 1 for an open slot, else 0.
    int Pause(int slot);
    int Resume(int slot);
    // 1 for a code 0..3, which later starts use; else 0.
    int SetCurrentFormat(int32_t format);
    int32_t CurrentFormat() const { return m_currentFormat.load(); }
    // The path of an open slot; empty for a free slot or one outside 0..2.
    std::string Path(int slot);

private:
    struct RecordSlot {
        int descriptor = -1;
        std::string path;
        bool paused = false;
        int32_t format = kRecordAlaw;
        // Bytes after the header; for G.729 the frame bytes without block headers.
        int64_t dataBytes = 0;
        // 8 kHz samples in the file and those written since the start.
        int64_t samples = 0;
        int64_t startSamples = 0;
        CodecStream codec;
        std::unique_ptr<WaveConverter> imaEncoder;
        int32_t imaWaiting = 0; // samples of an unfinished ADPCM block
        bool failed = false;    // a write failed: nothing more goes into the file
    };

    // As StartRecording, but -4 when no slot is free.
    int StartFile(const char *path, int append);
    bool SlotOpen(int slot) const;
    void WriteSamples(RecordSlot &slot, const uint8_t *alaw, const int16_t *linear,
                      int32_t count);
    void WriteAlaw(RecordSlot &slot, const uint8_t *alaw, int32_t count);
    void WritePcm(RecordSlot &slot, const int16_t *linear, int32_t count);
    void WriteIma(RecordSlot &slot, const int16_t *linear, int32_t count);
    void WriteG729(RecordSlot &slot, const int16_t *linear, int32_t count);
    void Pad(RecordSlot &slot);
    void Trim(RecordSlot &slot, int64_t tail);
    void WriteFailed(RecordSlot &slot);
    // The data counter of the header: data bytes, or the samples of the G.729 frames.
    static int64_t HeaderCounter(const RecordSlot &slot);

    std::mutex m_lock;
    RecordSlot m_slots[kSlotCount];
    std::atomic<int32_t> m_currentFormat{kRecordAlaw};
    std::atomic<int32_t> m_stopping{0};
};

} // namespace voxtrel::audio
