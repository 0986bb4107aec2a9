#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/audio/tone_builder.h"
#include "voxtrel/support/mm_timer.h"

namespace voxtrel::audio {

// Dials a string at once or after the dial tone: the wait ticks every 500 ms
// on the library clock and dials at the first tick that hears the dial tone,
// at the latest at the sixth.
class DialStringPlayer {
public:
    static constexpr uint32_t kWaitPeriodMs = 500;
    static constexpr uint32_t kWaitResolutionMs = 200;
    static constexpr uint16_t kTickLimit = 6;

    // Whether the DSP channel hears the dial tone now.
    using DialToneHeard = bool (*)(void *owner);

    DialStringPlayer();
    virtual ~DialStringPlayer();
    DialStringPlayer(const DialStringPlayer &) = delete;
    DialStringPlayer &operator=(const DialStringPlayer &) = delete;

    ToneBuilder &Builder() { return m_builder; }
    void SetDialToneHeard(DialToneHeard heard, void *owner);

    // 0 when the text is missing, empty or over 65 characters.
    bool StartWithDialToneWait(const char *text, const DialTargets &targets, int32_t playPath,
                               bool longTail);
    // True while waiting (fewer than six ticks) or playing.
    virtual bool IsPlaying() const;
    virtual void Stop();

private:
    static void Tick(uint32_t timerId, uintptr_t user);
    void OnTick(uint32_t timerId);

    ToneBuilder m_builder;
    MmTimer m_waitTimer;
    std::atomic<uint16_t> m_ticks{0};
    std::atomic<int32_t> m_playPath{0};
    DialToneHeard m_heard = nullptr;
    void *m_heardOwner = nullptr;
};

} // namespace voxtrel::audio
