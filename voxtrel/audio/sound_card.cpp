/*
 * Connects the play mixer to the play bridge and drives the sound card's two bridges and its
 * recorder. PlayMixerPort forwards each call to the mixer; its AddStream passes two fixed extra
 * arguments. Start and Stop switch both bridges together. FeedRecorder polls the play bridge
 * before it reads the mix, so the recorder gets this block's mix.
 */
#include "voxtrel/audio/sound_card.h"

namespace voxtrel::audio {

int32_t PlayMixerPort::AddStream(int32_t capacity)
{
    return m_mixer.AddStream(capacity, 0, nullptr);
}

void PlayMixerPort::RemoveStream(int32_t id)
{
    m_mixer.RemoveStream(id);
}

int32_t PlayMixerPort::StreamRoom(int32_t id)
{
    return m_mixer.StreamRoom(id);
}

int32_t PlayMixerPort::WriteStream(const uint8_t *alaw, int32_t length, int32_t id)
{
    return m_mixer.WriteStream(alaw, length, id);
}

void SoundCard::Start()
{
    m_play.Start();
    m_record.Start(true);
}

void SoundCard::Stop()
{
    m_play.Stop();
    m_record.Start(false);
}

void SoundCard::FeedRecord(const int16_t *samples, int32_t count)
{
    m_record.Feed(samples, count);
}

void SoundCard::FeedRecorder(const int16_t *samples, int32_t count)
{
    m_play.Poll();
    m_recorder.AddPlayed(m_play.MixBuffer(), m_play.MixCount());
    m_recorder.AddRecorded(samples, count, m_record.Gain());
}

} // namespace voxtrel::audio
