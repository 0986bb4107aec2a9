// The virtual sound card's driver side for Linux, where no wave driver makes the box a sound
// card: it asks the library for one play and one record stream over the shared objects,
// plays a wave file into the first and writes what the second delivers to a wave file.
//
//   voxtrel-sound-card-peer --play IN.wav --record OUT.wav --samples N [--seconds S]
//
// It ends when the whole file was taken and N samples were recorded (status 0), or after S
// seconds (default 30, status 1).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <semaphore.h>
#include <string>
#include <thread>
#include <vector>

#include "tools/sound-card-peer/peer_wave_file.h"
#include "voxtrel/audio/sound_card_objects.h"

namespace {

using namespace voxtrel::audio;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kPlayId = 0x1a;
constexpr uint32_t kRecordId = 0x2b;

struct Options {
    std::string play;
    std::string record;
    size_t samples = 0;
    int seconds = 30;
};

bool ParseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--play")
            options.play = value;
        else if (name == "--record")
            options.record = value;
        else if (name == "--samples")
            options.samples = std::strtoul(value, nullptr, 10);
        else if (name == "--seconds")
            options.seconds = std::max(1, std::atoi(value));
        else
            return false;
    }
    return argc % 2 == 1 && !options.play.empty() && !options.record.empty();
}

uint32_t *Word(voxtrel::SharedSection &section, uint32_t offset)
{
    return reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(section.View()) + offset);
}

struct PeerStream {
    voxtrel::SharedSection section;
    NamedSignal event;
};

bool OpenStream(PeerStream &stream, const char *dataPrefix, const char *eventPrefix, uint32_t id,
                uint32_t bytes)
{
    return stream.section.OpenSection(StreamObjectName(dataPrefix, id).c_str(), bytes,
                                      voxtrel::SharedSection::kCreateOrOpen) &&
           stream.event.Open(StreamObjectName(eventPrefix, id));
}

// Waits for the library's signal at most a few milliseconds.
void AwaitSignal(PeerStream &stream)
{
    for (int i = 0; i < 20 && !stream.event.TryTake(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(250));
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: voxtrel-sound-card-peer --play IN.wav --record OUT.wav "
                             "--samples N [--seconds S]\n");
        return 2;
    }
    const auto toPlay = ReadPcmWave(options.play);
    if (!toPlay) {
        std::fprintf(stderr, "%s: not a 16-bit mono 8000 Hz wave file\n", options.play.c_str());
        return 2;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.seconds);

    voxtrel::SharedSection playControl;
    voxtrel::SharedSection recordControl;
    PeerStream play;
    PeerStream record;
    if (!playControl.OpenSection(kPlayControlName, kControlBytes,
                                 voxtrel::SharedSection::kCreateOrOpen) ||
        !recordControl.OpenSection(kRecordControlName, kControlBytes,
                                   voxtrel::SharedSection::kCreateOrOpen) ||
        !OpenStream(play, kPlayDataPrefix, kPlayEventPrefix, kPlayId, kPlayDataBytes) ||
        !OpenStream(record, kRecordDataPrefix, kRecordEventPrefix, kRecordId, kRecordDataBytes)) {
        std::fprintf(stderr, "cannot make the shared objects\n");
        return 1;
    }
    // The library clears the slots when it starts: ask once it is active.
    auto active = [&](voxtrel::SharedSection &control) {
        return std::atomic_ref<uint32_t>(*Word(control, kActiveFlagOffset)).load() == 1;
    };
    while (!(active(playControl) && active(recordControl))) {
        if (Clock::now() > deadline)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::atomic_ref<uint32_t>(*Word(playControl, 0)).store(kPlayId);
    std::atomic_ref<uint32_t>(*Word(recordControl, 0)).store(kRecordId);

    std::atomic<bool> played{false};
    std::thread player([&] {
        size_t next = 0;
        while (Clock::now() < deadline) {
            if (LoadCount(play.section) == 0) {
                if (next >= toPlay->size()) {
                    played.store(true);
                    return;
                }
                const size_t count = std::min<size_t>(kPlayDataSamples, toPlay->size() - next);
                std::memcpy(static_cast<uint8_t *>(play.section.View()) + 4,
                            toPlay->data() + next, count * 2);
                StoreCount(play.section, static_cast<int32_t>(count));
                next += count;
            }
            AwaitSignal(play);
        }
    });
    std::vector<int16_t> recorded;
    // Recording goes on while the file plays.
    while ((recorded.size() < options.samples || !played.load()) && Clock::now() < deadline) {
        const int32_t count = LoadCount(record.section);
        if (count > 0) {
            const auto *samples = reinterpret_cast<const int16_t *>(
                static_cast<uint8_t *>(record.section.View()) + 4);
            recorded.insert(recorded.end(), samples,
                            samples + std::min(count, kRecordDataSamples));
            StoreCount(record.section, 0);
        }
        AwaitSignal(record);
    }
    player.join();
    std::atomic_ref<uint32_t>(*Word(playControl, 40)).store(kPlayId);
    std::atomic_ref<uint32_t>(*Word(recordControl, 40)).store(kRecordId);
    if (!WritePcmWave(options.record, recorded))
        return 1;
    return recorded.size() >= options.samples && played.load() ? 0 : 1;
}
