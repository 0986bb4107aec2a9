#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/dsp/nlms_echo_filter.h"

namespace voxtrel {

// The echo canceller of framed boxes: every data frame carries the sequence
// number of the played frame the box was playing while it recorded, so the
// reference is the stored played frame of that number. 128 taps, level
// reduction by the line's state. The box's read thread plays and records;
// the switches come from the callers' threads.
class FramedEchoPath {
public:
    static constexpr int kSlots = 10;
    static constexpr int kFrameSamples = 60;
    static constexpr int32_t kQuietReference = 256;

    void SetEchoSwitch(bool on) { m_echoSwitch.store(on); }
    bool EchoSwitch() const { return m_echoSwitch.load(); }
    void SetRemoteDtmf(bool on) { m_remoteDtmf.store(on); }
    bool RemoteDtmf() const { return m_remoteDtmf.load(); }
    void SetLineSeized(bool seized) { m_lineSeized.store(seized); }
    // The next played frame goes into the first slot again.
    void ResetHistory() { m_resetAsked.store(true); }

    // A played frame of 60 A-law bytes and the number it was sent with.
    void StorePlayed(const uint8_t *alaw, uint8_t sequence);
    // Before each data frame: the played frames whose data frames never came
    // go into the filter's history, so it stays in step with the box. They do
    // not adapt it: their recording is unknown, not silent.
    void FillGap(uint8_t sequence);
    // Replaces up to 60 recorded samples by the echo-reduced signal; false
    // when the echo switch is off or no played frame has that number.
    bool Cancel(int16_t *samples, int32_t count, uint8_t sequence);

private:
    struct Slot {
        uint8_t sequence = 0;
        int16_t samples[kFrameSamples] = {};
    };
    const Slot *Find(uint8_t sequence) const;

    Slot m_slots[kSlots];
    int m_nextSlot = 0;
    uint8_t m_previous = 0;
    NlmsEchoFilter<128> m_filter;
    std::atomic<bool> m_echoSwitch{false};
    std::atomic<bool> m_remoteDtmf{false};
    std::atomic<bool> m_lineSeized{false};
    std::atomic<bool> m_resetAsked{false};
};

} // namespace voxtrel
