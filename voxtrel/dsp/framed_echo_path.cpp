/*
 * Keeps the last ten played frames in a ring keyed by sequence number and cancels each recorded
 * data frame against the played frame of its number. A played frame must be stored before its data
 * frame arrives, and FillGap runs before Cancel so that the filter's history covers frames whose
 * data never came. Sequence 0 marks an empty slot, so numbers wrap from 255 to 1.
 */
#include "voxtrel/dsp/framed_echo_path.h"

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/levels.h"

namespace voxtrel {

namespace {

constexpr int kHalf = FramedEchoPath::kFrameSamples / 2;

uint8_t NextSequence(uint8_t sequence)
{
    return sequence == 255 ? 1 : static_cast<uint8_t>(sequence + 1);
}

} // namespace

void FramedEchoPath::StorePlayed(const uint8_t *alaw, uint8_t sequence)
{
    // A pending reset request is taken exactly once, by the next frame stored.
    if (m_resetAsked.exchange(false))
        m_nextSlot = 0;
    Slot &slot = m_slots[m_nextSlot];
    slot.sequence = sequence;
    AlawBufferToLinear(alaw, kFrameSamples, slot.samples);
    m_nextSlot = (m_nextSlot + 1) % kSlots;
}

const FramedEchoPath::Slot *FramedEchoPath::Find(uint8_t sequence) const
{
    for (const Slot &slot : m_slots) {
        if (slot.sequence == sequence && sequence != 0)
            return &slot;
    }
    return nullptr;
}

void FramedEchoPath::FillGap(uint8_t sequence)
{
    uint8_t previous = m_previous;
    m_previous = sequence;
    // From 255 the next number is 1, so the gap is the new number itself. For example, previous 5
    // and new 8 give a gap of 3 and push frames 6 and 7 if they are still stored. m_previous is
    // updated even when nothing is pushed.
    int gap = previous == 255 ? sequence : sequence - previous;
    if (gap <= 1 || previous == 0 || !EchoSwitch())
        return;
    for (uint8_t missing = NextSequence(previous); missing != sequence;
         missing = NextSequence(missing)) {
        if (const Slot *played = Find(missing)) {
            for (int16_t sample : played->samples)
                m_filter.Push(sample);
        }
    }
}

bool FramedEchoPath::Cancel(int16_t *samples, int32_t count, uint8_t sequence)
{
    const Slot *played = Find(sequence);
    if (!EchoSwitch() || played == nullptr || samples == nullptr || count <= 0)
        return false;
    // At most one frame of 60 samples is used; each half of 30 samples gets its own reference
    // level.
    if (count > kFrameSamples)
        count = kFrameSamples;
    // The canceller adapts only while the played frame is loud enough.
    int32_t levelA = PeakLevel(played->samples, kHalf);
    int32_t levelB = PeakLevel(played->samples + kHalf, kHalf);
    bool filtering = levelA >= kQuietReference || levelB >= kQuietReference;
    int32_t out[kFrameSamples];
    for (int32_t i = 0; i < count; ++i) {
        m_filter.Push(played->samples[i]);
        out[i] = filtering ? ClampedError(m_filter.Adapt(samples[i])) : samples[i];
    }
    bool reduce = !RemoteDtmf();
    bool seized = m_lineSeized.load();
    for (int32_t i = 0; i < count; ++i) {
        int32_t level = i < kHalf ? levelA : levelB;
        int32_t value = out[i];
        if (reduce)
            value = seized ? LevelRuleSeized(value, level) : LevelRuleReleased(value, level);
        samples[i] = static_cast<int16_t>(value);
    }
    return true;
}

} // namespace voxtrel
