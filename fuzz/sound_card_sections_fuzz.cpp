// Both sound-card bridges polled over shared sections of arbitrary content: the control
// sections' requests and every stream section that they name.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "voxtrel/audio/sound_card_play_bridge.h"
#include "voxtrel/audio/sound_card_record_bridge.h"

namespace {

using namespace voxtrel::audio;

// A mixer stream that takes what fits in its room and drains at every round.
class FuzzMixer final : public SoundCardMixer {
public:
    // Always hands out id 1, whatever the capacity, so at most one stream is live.
    int32_t AddStream(int32_t /*capacity*/) override { return m_id = 1; }
    void RemoveStream(int32_t /*id*/) override { m_id = -1; }
    // Gives 510 bytes less what is used for the live id, and 0 for any other id, including -1
    // after RemoveStream.
    int32_t StreamRoom(int32_t id) override { return id == m_id ? 510 - m_used : 0; }
    int32_t WriteStream(const uint8_t * /*alaw*/, int32_t length, int32_t id) override
    {
        // All or nothing: with 500 bytes used, a 20-byte write returns -2 and m_used stays 500.
        if (id != m_id || length > 510 - m_used)
            return -2;
        m_used += length;
        return length;
    }
    // Restores all 510 bytes of room for the next round.
    void Drain() { m_used = 0; }

private:
    int32_t m_id = -1;
    int32_t m_used = 0;
};

// mixer is declared before play, which takes it at construction, so it is built first and
// destroyed last.
struct Bridges {
    Bridges()
    {
        play.Start();
        record.Start(true);
        // kCreateOrOpen attaches to the section that a started bridge made, or makes it if none
        // did.
        playControl.OpenSection(kPlayControlName, kControlBytes,
                                voxtrel::SharedSection::kCreateOrOpen);
        recordControl.OpenSection(kRecordControlName, kControlBytes,
                                  voxtrel::SharedSection::kCreateOrOpen);
    }
    FuzzMixer mixer;
    SoundCardPlayBridge play{mixer};
    SoundCardRecordBridge record;
    voxtrel::SharedSection playControl;
    voxtrel::SharedSection recordControl;
};

// Fills the section with the next bytes of the input.
void Fill(voxtrel::SharedSection &section, voxtrel::fuzz::FuzzInput &input)
{
    // The buffer is zeroed and section-sized, so a short input writes zeros over the rest instead
    // of leaving an earlier round's bytes.
    std::vector<uint8_t> bytes(section.Size(), 0);
    const size_t count = std::min<size_t>(bytes.size(), input.Left());
    std::memcpy(bytes.data(), input.Take(count), count);
    section.WriteSection(bytes.data());
}

// Writes arbitrary content into the stream sections that a control section names.
void FillStreams(voxtrel::SharedSection &control, const char *prefix, uint32_t bytes,
                 voxtrel::fuzz::FuzzInput &input)
{
    for (uint32_t slot = 0; slot < 2 * kControlSlots; ++slot) {
        uint32_t id = 0;
        // Ids are read with memcpy from the control view. An id of 0 names no stream, and
        // kOpenExisting skips names that have no section.
        std::memcpy(&id, static_cast<uint8_t *>(control.View()) + slot * 4, 4);
        voxtrel::SharedSection stream;
        if (id != 0 && stream.OpenSection(StreamObjectName(prefix, id).c_str(), bytes,
                                          voxtrel::SharedSection::kOpenExisting))
            Fill(stream, input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the bridges, sections and mixer carry over between inputs.
    static Bridges bridges;
    voxtrel::fuzz::FuzzInput input(data, size);
    std::vector<int16_t> block(kRecordDataSamples);
    for (int round = 0; round < 8 && input.Left() > 0; ++round) {
        Fill(bridges.playControl, input);
        Fill(bridges.recordControl, input);
        const uint32_t samples = input.Number(2) % (kRecordDataSamples + 1);
        // given caps the copy at the bytes left, and the block was zeroed first, so the rest of it
        // stays as zero samples.
        const size_t given = std::min<size_t>(samples * 2, input.Left());
        std::fill(block.begin(), block.end(), 0);
        std::memcpy(block.data(), input.Take(given), given);
        // Each bridge runs before and after the stream sections are filled, so it sees the
        // requests both without and with their contents.
        bridges.record.Feed(block.data(), static_cast<int32_t>(samples));
        bridges.play.Poll();
        FillStreams(bridges.playControl, kPlayDataPrefix, kPlayDataBytes, input);
        FillStreams(bridges.recordControl, kRecordDataPrefix, kRecordDataBytes, input);
        bridges.record.Feed(block.data(), static_cast<int32_t>(samples));
        bridges.play.Poll();
        bridges.mixer.Drain();
    }
    return 0;
}
