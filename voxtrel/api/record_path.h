#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "voxtrel/api/dial_tones.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/api/record_path_seams.h"
#include "voxtrel/audio/record_data_sink.h"
#include "voxtrel/audio/record_file_writer.h"
#include "voxtrel/device/dsp_channel.h"
#include "voxtrel/device/recorded_block.h"

namespace voxtrel {

// What the record handler hands a block to; the device manager owns all of it.
struct RecordPathParts {
    DspChannel &dsp;
    DialTones &dial;
    EventQueue &events;
    audio::RecordFileWriter &files;
    audio::RecordDataSink &sink;
    RecordPathSeams &seams;
    std::atomic<int32_t> &audioExchangeOn;
    // Appends the block to the caller-ID diagnostic file while it is open.
    std::function<void(const uint8_t *block, int32_t length)> diagnostic;
};

// Every recorded block enters the library here: it is converted, passed
// through the echo cancelling and fanned out, in a fixed order, to the DSP
// channel, the record files, the record callbacks and windows, the sound-card
// bridges and the caller-ID diagnostic file. Runs on the recording thread of
// the open box.
class RecordPath {
public:
    static constexpr int32_t kScratchSamples = 146;
    static constexpr int32_t kLastBlockBytes = audio::RecordDataSink::kLastBlockCapacity;

    explicit RecordPath(const RecordPathParts &parts) : m_parts(parts) {}
    RecordPath(const RecordPath &) = delete;
    RecordPath &operator=(const RecordPath &) = delete;

    void HandleBlock(const device::RecordedBlock &block);
    // Blocks longer than the scratch or the last-block buffer, which were dropped.
    int64_t DroppedBlocks() const { return m_droppedBlocks.load(); }

private:
    RecordPathParts m_parts;
    std::atomic<int64_t> m_droppedBlocks{0};
    // The word a speech message points at.
    EventText m_speechWordMessage;
};

} // namespace voxtrel
