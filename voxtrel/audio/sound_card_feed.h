#pragma once

#include <cstdint>

namespace voxtrel::audio {

// What the record path hands the virtual sound card, once per recorded block.
class SoundCardFeed {
public:
    virtual ~SoundCardFeed() = default;
    // The record bridge takes the block.
    virtual void FeedRecord(const int16_t *samples, int32_t count) = 0;
    // The play bridge polls, and the recorder takes its mix and the block.
    virtual void FeedRecorder(const int16_t *samples, int32_t count) = 0;
};

// The mixer stream that the play bridge writes its mix to.
class SoundCardMixer {
public:
    virtual ~SoundCardMixer() = default;
    // A stream id, or -1.
    virtual int32_t AddStream(int32_t capacity) = 0;
    virtual void RemoveStream(int32_t id) = 0;
    virtual int32_t StreamRoom(int32_t id) = 0;
    // Above 0 when the A-law bytes were taken.
    virtual int32_t WriteStream(const uint8_t *alaw, int32_t length, int32_t id) = 0;
};

} // namespace voxtrel::audio
