#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "voxtrel/api/voxtrel.h"

namespace voxtrel {
class DspChannel;
class EventQueue;
class LineControl;
} // namespace voxtrel

namespace voxtrel::audio {

class PlayMixer;

// What a dial plays through and acts on.
struct DialTargets {
    LineControl *control = nullptr;
    EventQueue *events = nullptr;
    PlayMixer *mixer = nullptr;
    DspChannel *dsp = nullptr;
};

// Builds a dial string's tones and plays them as the mixer's one-shot solo
// stream. At its end the control byte A saved at the start comes back, the
// DSP channel forgets the keys it heard of ours and, for a long-tail dial,
// the end callback runs (a nonzero return, or none set, posts
// TVE_DIAL_END).
class ToneBuilder {
public:
    static constexpr int32_t kMaximumText = 65;
    static constexpr int32_t kDefaultToneLength = 100;
    static constexpr int32_t kMinimumToneLength = 45;
    static constexpr int32_t kMaximumToneLength = 256;
    static constexpr uint8_t kPlayPathBit = 0x01;

    using EndCallback = int (*)(int32_t value, void *owner);
    // Called at every end, long tail or not: the record gain control restarts.
    using RestartHook = void (*)(void *owner);

    ToneBuilder();
    ~ToneBuilder();
    ToneBuilder(const ToneBuilder &) = delete;
    ToneBuilder &operator=(const ToneBuilder &) = delete;

    void SetEndCallback(EndCallback callback, int32_t value, void *owner);
    void SetRestartHook(RestartHook hook, void *owner);
    void SetToneLength(int32_t milliseconds);
    int32_t ToneLength() const { return m_toneLength.load(); }
    // Level 2..10 (others clamped) gives amplitude level x 0.2.
    void SetLevel(int32_t level);
    float Amplitude() const { return m_amplitude.load(); }

    // Refuses an empty text or one over 65 characters; play path 1 sets the
    // play-path bit, 0 clears it, others leave it.
    bool Start(const char *text, const DialTargets &targets, int32_t playPath, bool longTail);
    // Takes the text and targets without playing, for a dial that waits.
    bool Prepare(const char *text, const DialTargets &targets, bool longTail);
    // Plays the prepared text; false when the mixer refused it.
    bool Build();
    void Stop();
    bool IsPlaying() const { return m_playing.load(); }
    // Saves byte A and sets the play-path bit as the mode says.
    void SavePlayPath(int32_t playPath);
    const DialTargets &Targets() const { return m_targets; }

private:
    static int EndThunk(PlayStateRequest *request);
    void End();

    std::mutex m_lock;
    EndCallback m_endCallback = nullptr;
    int32_t m_endValue = 0;
    void *m_endOwner = nullptr;
    RestartHook m_restart = nullptr;
    void *m_restartOwner = nullptr;
    std::atomic<float> m_amplitude{1.0f};
    DialTargets m_targets;
    std::string m_text;
    std::atomic<uint8_t> m_savedA{0};
    std::atomic<bool> m_playing{false};
    std::atomic<int32_t> m_streamId{-1};
    std::atomic<int32_t> m_toneLength{kDefaultToneLength};
    std::atomic<bool> m_longTail{true};
    int32_t m_handle;
};

} // namespace voxtrel::audio
