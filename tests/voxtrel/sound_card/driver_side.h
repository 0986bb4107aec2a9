/*
 * Plays the wave driver's half of the shared-memory protocol for the sound card tests. The
 * constructor opens the play or record control section; Ask then creates a stream's data section
 * and event from the prefix and id and writes the id into a request slot, while AskToClose writes
 * it into a close slot. Put and Take move samples through a data section laid out as a 4-byte
 * count followed by 16-bit samples.
 */
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "voxtrel/audio/sound_card_objects.h"

// The wave driver's side of the shared objects, as the tests play it.
class DriverSide {
public:
    // A stream's data section and the event that signals it.
    struct Stream {
        voxtrel::SharedSection section;
        voxtrel::audio::NamedSignal event;
    };

    explicit DriverSide(bool play)
        : m_play(play)
    {
        // Create-or-open, so this works whether or not the bridge made the section first.
        m_control.OpenSection(play ? voxtrel::audio::kPlayControlName
                                   : voxtrel::audio::kRecordControlName,
                              voxtrel::audio::kControlBytes, voxtrel::SharedSection::kCreateOrOpen);
    }
    uint32_t Word(uint32_t offset) const
    {
        uint32_t value = 0;
        // memcpy reads the 32-bit word at any byte offset without alignment or aliasing concerns.
        std::memcpy(&value, static_cast<uint8_t *>(m_control.View()) + offset, 4);
        return value;
    }
    void SetWord(uint32_t offset, uint32_t value)
    {
        std::memcpy(static_cast<uint8_t *>(m_control.View()) + offset, &value, 4);
    }
    // The bridge's active flag, read at kActiveFlagOffset.
    uint32_t Active() const { return Word(voxtrel::audio::kActiveFlagOffset); }
    // Makes the stream's objects and asks for it in the slot.
    Stream &Ask(uint32_t id, int slot = 0)
    {
        using namespace voxtrel::audio;
        auto stream = std::make_unique<Stream>();
        stream->section.OpenSection(
            StreamObjectName(m_play ? kPlayDataPrefix : kRecordDataPrefix, id).c_str(),
            m_play ? kPlayDataBytes : kRecordDataBytes, voxtrel::SharedSection::kCreateOrOpen);
        stream->event.Open(StreamObjectName(m_play ? kPlayEventPrefix : kRecordEventPrefix, id));
        // Request slots are 32-bit words from byte 0, so slot 2 is at byte 8.
        SetWord(static_cast<uint32_t>(slot) * 4, id);
        // Held by unique_ptr so the returned reference stays valid when the vector grows.
        m_streams.push_back(std::move(stream));
        return *m_streams.back();
    }
    // Close requests start at byte 40, so slot 1 is at byte 44.
    void AskToClose(uint32_t id, int slot = 0) { SetWord(40 + static_cast<uint32_t>(slot) * 4, id); }

    static void Put(Stream &stream, const std::vector<int16_t> &samples, int32_t count)
    {
        // Samples go after the 4-byte count; count is stored as given and need not match the
        // vector's size.
        std::memcpy(static_cast<uint8_t *>(stream.section.View()) + 4, samples.data(),
                    samples.size() * 2);
        voxtrel::audio::StoreCount(stream.section, count);
    }
    static std::vector<int16_t> Take(Stream &stream)
    {
        const int32_t count = voxtrel::audio::LoadCount(stream.section);
        // A negative count gives an empty vector.
        std::vector<int16_t> samples(static_cast<size_t>(std::max(count, 0)));
        std::memcpy(samples.data(), static_cast<uint8_t *>(stream.section.View()) + 4,
                    samples.size() * 2);
        // Setting the count back to 0 marks the data as taken.
        voxtrel::audio::StoreCount(stream.section, 0);
        return samples;
    }

private:
    bool m_play;
    voxtrel::SharedSection m_control;
    std::vector<std::unique_ptr<Stream>> m_streams;
};
