/*
 * Lets a dial string be played as tones through the mixer and cleans up after it ends. Each
 * builder registers itself in a process-wide directory, because the mixer's end callback carries
 * only an int. `Start` runs three steps in order: `Prepare` checks the text, stops a running dial
 * and stores the targets; `SavePlayPath` saves control byte A; `Build` renders the tones and
 * starts them as a solo stream. When the mixer reports the stream dry, `EndThunk` finds the
 * builder and `End` restores byte A, clears the DSP's own tones, and runs the callback, the event
 * and the restart hook.
 */
#include "voxtrel/audio/tone_builder.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/api/event_queue.h"
#include "voxtrel/api/line_control.h"
#include "voxtrel/audio/dial_tone_buffer.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/user_directory.h"
#include "voxtrel/device/dsp_channel.h"

namespace voxtrel::audio {

namespace {

// A function-local static, so the directory is built on first use and its construction is
// thread-safe under C++11 rules.
UserDirectory<ToneBuilder> &Builders()
{
    static UserDirectory<ToneBuilder> directory;
    return directory;
}

} // namespace

// The handle is this builder's slot in the directory, and it goes to the mixer as the stream's
// user value.
ToneBuilder::ToneBuilder() : m_handle(Builders().Add(this)) {}

ToneBuilder::~ToneBuilder()
{
    // The stream is stopped before the slot is cleared. After `Remove`, `Find` gives null for this
    // handle, so a late end call reaches nothing.
    Stop();
    Builders().Remove(m_handle);
}

void ToneBuilder::SetEndCallback(EndCallback callback, int32_t value, void *owner)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_endCallback = callback;
    m_endValue = value;
    m_endOwner = owner;
}

void ToneBuilder::SetRestartHook(RestartHook hook, void *owner)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_restart = hook;
    m_restartOwner = owner;
}

void ToneBuilder::SetToneLength(int32_t milliseconds)
{
    // Out-of-range lengths are pulled in: 20 becomes 45, and 300 becomes 256.
    m_toneLength.store(std::clamp(milliseconds, kMinimumToneLength, kMaximumToneLength));
}

void ToneBuilder::SetLevel(int32_t level)
{
    // Levels below 2 become 1 and levels above 10 become 10, so the amplitude runs from 0.2 to
    // 2.0; level 5 gives 1.0.
    level = level < 2 ? 1 : std::min(level, 10);
    m_amplitude.store(static_cast<float>(level) * 0.2f);
}

bool ToneBuilder::Prepare(const char *text, const DialTargets &targets, bool longTail)
{
    if (text == nullptr)
        return false;
    // The scan stops at 66 characters, so an unterminated text is read no further than that; a
    // length of 66 means the text is too long.
    const size_t length = strnlen(text, kMaximumText + 1);
    if (length == 0 || length > kMaximumText)
        return false;
    if (IsPlaying())
        Stop();
    std::lock_guard<std::mutex> lock(m_lock);
    m_longTail.store(longTail);
    m_targets = targets;
    m_text.assign(text, length);
    return true;
}

void ToneBuilder::SavePlayPath(int32_t playPath)
{
    LineControl *control = m_targets.control;
    if (control == nullptr)
        return;
    // Byte A is saved for every play path, so `End` always has a value to put back.
    m_savedA.store(control->ControlA());
    if (playPath == 0 || playPath == 1)
        control->SetBitsA(kPlayPathBit, playPath == 1);
}

bool ToneBuilder::Start(const char *text, const DialTargets &targets, int32_t playPath,
                        bool longTail)
{
    if (!Prepare(text, targets, longTail))
        return false;
    SavePlayPath(playPath);
    return Build();
}

bool ToneBuilder::Build()
{
    std::vector<uint8_t> tones;
    PlayMixer *mixer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        mixer = m_targets.mixer;
        // The tones are rendered under the lock from the stored text and the current length,
        // amplitude and tail settings; the mixer is called only after the lock is released.
        tones = BuildDialTones(m_text, m_toneLength.load(), m_amplitude.load(),
                               m_longTail.load());
    }
    if (mixer == nullptr)
        return false;
    const int32_t id = mixer->StartBufferStream(tones.data(), static_cast<int32_t>(tones.size()),
                                                m_handle, &ToneBuilder::EndThunk, 1, 0);
    // A negative id means the mixer refused the stream, and the builder stays not playing.
    if (id < 0)
        return false;
    m_streamId.store(id);
    // Only the dial is heard while it plays.
    mixer->SetSoloStream(id);
    m_playing.store(true);
    return true;
}

void ToneBuilder::Stop()
{
    // The exchange lets only one of several concurrent `Stop` calls remove the stream and release
    // the solo.
    if (!m_playing.exchange(false))
        return;
    const int32_t id = m_streamId.exchange(-1);
    PlayMixer *mixer = m_targets.mixer;
    if (mixer != nullptr && id >= 0) {
        mixer->RemoveStream(id);
        mixer->SetSoloStream(0);
    }
}

int ToneBuilder::EndThunk(PlayStateRequest *request)
{
    // Only the one-shot stream's dry call (state 1) ends the dial.
    if (request == nullptr || request->state != 1)
        return 0;
    // A builder already destroyed has a null slot, so its end call is dropped.
    if (ToneBuilder *builder = Builders().Find(request->user))
        builder->End();
    return 0;
}

void ToneBuilder::End()
{
    // The solo is released and the id cleared even when the dial was stopped first.
    if (m_targets.mixer != nullptr)
        m_targets.mixer->SetSoloStream(0);
    m_streamId.store(-1);
    // A dial stopped meanwhile ends without an event.
    if (!m_playing.load())
        return;
    LineControl *control = m_targets.control;
    // Byte A is written back only when it differs from the saved copy.
    if (control != nullptr && control->ControlA() != m_savedA.load())
        control->WriteControlA(m_savedA.load());
    if (m_targets.dsp != nullptr)
        m_targets.dsp->ForgetOwnTones();
    m_playing.store(false);
    // The hooks are copied under the lock and called after it is released, so a callback can call
    // `SetEndCallback` or `SetRestartHook` without deadlocking on the non-recursive mutex.
    EndCallback callback = nullptr;
    int32_t value = 0;
    void *owner = nullptr;
    RestartHook restart = nullptr;
    void *restartOwner = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        callback = m_endCallback;
        value = m_endValue;
        owner = m_endOwner;
        restart = m_restart;
        restartOwner = m_restartOwner;
    }
    // A short-tail dial skips both the callback and the event, but it still runs the restart hook.
    if (m_longTail.load()) {
        // The owner's callback may take the end over.
        if (callback != nullptr && callback(value, owner) == 0)
            return;
        if (m_targets.events != nullptr)
            m_targets.events->Raise(TVE_DIAL_END);
    }
    if (restart != nullptr)
        restart(restartOwner);
}

} // namespace voxtrel::audio
