#include "voxtrel/audio/sound_card.h"

namespace voxtrel::audio {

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
