#pragma once

#include <cstdint>
#include <string>

#include "voxtrel/audio/sound_card_feed.h"

namespace voxtrel {

// The members that the record handler hands audio to and that are filled in
// as they are built: the speech recogniser, the software echo canceller, the
// second family's echo switch, the sound-card bridges and the sound recorder.
// Each default takes nothing and leaves the samples unchanged. The handler
// calls them on the recording thread of the open box.
class RecordPathSeams {
public:
    virtual ~RecordPathSeams() = default;

    // The second family's linear samples as received; a word recognised within
    // the block, else empty (the recogniser's worker posts its words itself).
    virtual std::string RecogniseSpeech(const int16_t *samples, int32_t count);
    // The software echo canceller over the scratch, in place.
    virtual void CancelEcho(int16_t *samples, int32_t count);
    // The second family's echo switch: on, the record files get the block
    // after the echo path instead of the block as it came.
    virtual bool BoxEchoSwitchOn();
    // The sound-card record bridge takes the scratch.
    virtual void FeedSoundCardRecord(const int16_t *samples, int32_t count);
    // The sound-card play bridge updates its state, and the sound recorder
    // takes the bridge's play data and the scratch with their volumes.
    virtual void FeedSoundRecorder(const int16_t *samples, int32_t count);

    // The sound card that the two sound-card members feed; none by default.
    void SetSoundCard(audio::SoundCardFeed *soundCard) { m_soundCard = soundCard; }

private:
    audio::SoundCardFeed *m_soundCard = nullptr;
};

} // namespace voxtrel
