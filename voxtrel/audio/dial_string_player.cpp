/*
 * Prepares the dial tones at once, then waits on a 500 ms timer. At the first tick that hears the
 * dial tone, or at the sixth, it marks the line dialled and builds the tones.
 */
#include "voxtrel/audio/dial_string_player.h"

#include "voxtrel/api/event_queue.h"

namespace voxtrel::audio {

DialStringPlayer::DialStringPlayer()
{
    m_waitTimer.SetResolution(kWaitResolutionMs);
}

DialStringPlayer::~DialStringPlayer()
{
    Stop();
}

void DialStringPlayer::SetDialToneHeard(DialToneHeard heard, void *owner)
{
    m_heard = heard;
    m_heardOwner = owner;
}

bool DialStringPlayer::StartWithDialToneWait(const char *text, const DialTargets &targets,
                                             int32_t playPath, bool longTail)
{
    // A refused text returns false before the play path, tick count or timer change.
    if (!m_builder.Prepare(text, targets, longTail))
        return false;
    m_playPath.store(playPath);
    m_ticks.store(0);
    // A restart during the wait keeps the running timer and only resets its count.
    if (!m_waitTimer.Running())
        m_waitTimer.Start(kWaitPeriodMs, 0, &DialStringPlayer::Tick,
                          reinterpret_cast<uintptr_t>(this));
    return true;
}

bool DialStringPlayer::IsPlaying() const
{
    // At the limit of six ticks the wait no longer counts as playing.
    if (m_waitTimer.Running() && m_ticks.load() < kTickLimit)
        return true;
    return m_builder.IsPlaying();
}

void DialStringPlayer::Stop()
{
    m_waitTimer.Stop();
    m_ticks.store(0);
    m_builder.Stop();
}

void DialStringPlayer::Tick(uint32_t timerId, uintptr_t user)
{
    reinterpret_cast<DialStringPlayer *>(user)->OnTick(timerId);
}

void DialStringPlayer::OnTick(uint32_t timerId)
{
    // Drops ticks from a timer that has since been stopped or restarted.
    if (!m_waitTimer.Current(timerId))
        return;
    // Counted from 1, so without a dial tone the sixth tick, about 3000 ms in, dials anyway.
    const uint16_t ticks = static_cast<uint16_t>(m_ticks.fetch_add(1) + 1);
    const bool heard = m_heard != nullptr && m_heard(m_heardOwner);
    if (ticks < kTickLimit && !heard)
        return;
    if (const DialTargets &targets = m_builder.Targets(); targets.events != nullptr)
        targets.events->SetDialled(1);
    m_waitTimer.Stop();
    // Play path 1 is kept; any other value is saved as 0.
    m_builder.SavePlayPath(m_playPath.load() == 1 ? 1 : 0);
    // A failed build leaves the line seized and nothing playing.
    m_builder.Build();
}

} // namespace voxtrel::audio
