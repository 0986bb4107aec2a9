/*
 * Default seams: recognition yields no word, echo cancelling leaves samples untouched and the echo
 * switch reads off. The two sound-card feeds forward only once a sound card is set.
 */
#include "voxtrel/api/record_path_seams.h"

namespace voxtrel {

std::string RecordPathSeams::RecogniseSpeech(const int16_t * /*samples*/, int32_t /*count*/)
{
    return std::string();
}

void RecordPathSeams::CancelEcho(int16_t * /*samples*/, int32_t /*count*/)
{
}

bool RecordPathSeams::BoxEchoSwitchOn()
{
    return false;
}

void RecordPathSeams::FeedSoundCardRecord(const int16_t *samples, int32_t count)
{
    if (m_soundCard != nullptr)
        m_soundCard->FeedRecord(samples, count);
}

void RecordPathSeams::FeedSoundRecorder(const int16_t *samples, int32_t count)
{
    if (m_soundCard != nullptr)
        m_soundCard->FeedRecorder(samples, count);
}

} // namespace voxtrel
