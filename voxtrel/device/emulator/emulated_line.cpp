/*
 * Holds a scripted phone line: ring bursts, sounds, telephone and microphone hook switches, raw
 * status bits and echo responses, each placed at a millisecond. The emulated boxes query it for
 * the status byte at a time and for A-law samples over a range, at 8 samples per millisecond. Each
 * query scans the whole script, so entries may be added in any order, except that caller ID
 * placement reads the earliest ring burst when it is called. ReadWaveAsAlaw loads script sounds
 * from mono 8 kHz WAVE files.
 */
#include "voxtrel/device/emulator/emulated_line.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "voxtrel/codecs/g711.h"

namespace voxtrel::device {

namespace {

// Milliseconds between a caller ID sound and the first ring.
constexpr int64_t kCallerIdGap = 500;
constexpr int kBytesPerMillisecond = 8;

uint32_t Little32(const uint8_t *bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
}

uint16_t Little16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

// Every burst of one call shares callStart at, so answering anywhere in the call silences the
// rest. For example, at 1000 with 2 rings, 400 on and 200 off, gives bursts 1000–1400 and
// 1600–2000. Sorting keeps the earliest burst at the front for caller ID.
void EmulatedLine::Rings(int64_t at, int count, int64_t onMs, int64_t offMs)
{
    for (int ring = 0; ring < count; ++ring) {
        int64_t from = at + ring * (onMs + offMs);
        m_bursts.push_back({from, from + onMs, at});
    }
    std::sort(m_bursts.begin(), m_bursts.end(),
              [](const Burst &a, const Burst &b) { return a.from < b.from; });
}

// For example, a first burst ending at 1400 puts caller ID at 1900; with no rings scripted yet, it
// goes at 0.
void EmulatedLine::CallerIdAfterFirstRing(std::vector<uint8_t> alaw)
{
    int64_t at = m_bursts.empty() ? 0 : m_bursts.front().to + kCallerIdGap;
    m_sounds.push_back({at, std::move(alaw), true});
}

// Ends the sound 500 ms before the first ring, clamped to 0: 800 bytes last 100 ms, so a first
// ring at 1000 starts it at 400.
void EmulatedLine::CallerIdBeforeFirstRing(std::vector<uint8_t> alaw)
{
    int64_t first = m_bursts.empty() ? 0 : m_bursts.front().from;
    int64_t length = static_cast<int64_t>(alaw.size()) / kBytesPerMillisecond;
    m_sounds.push_back({std::max<int64_t>(0, first - kCallerIdGap - length), std::move(alaw),
                        true});
}

void EmulatedLine::LineSound(int64_t at, std::vector<uint8_t> alaw)
{
    m_sounds.push_back({at, std::move(alaw), true});
}

void EmulatedLine::Telephone(int64_t at, bool offHook)
{
    m_telephone.push_back({at, offHook});
}

void EmulatedLine::Microphone(int64_t at, bool plugged)
{
    m_microphone.push_back({at, plugged});
}

// Unlike LineSound, this is heard only while the line is seized or the telephone is off hook.
void EmulatedLine::FarEnd(int64_t at, std::vector<uint8_t> alaw)
{
    m_sounds.push_back({at, std::move(alaw), false});
}

void EmulatedLine::StatusBits(int64_t at, uint8_t bits)
{
    m_statusBits.emplace_back(at, bits);
}

void EmulatedLine::Echo(int64_t at, EchoResponse response)
{
    m_echoes.emplace_back(at, std::move(response));
}

// Takes the latest entry strictly before now, with a tie going to the one added later. Before any
// entry it returns a default response.
const EchoResponse &EmulatedLine::EchoAt(int64_t now) const
{
    static const EchoResponse none;
    const EchoResponse *found = &none;
    int64_t latest = -1;
    for (const auto &entry : m_echoes) {
        if (entry.first < now && entry.first >= latest) {
            latest = entry.first;
            found = &entry.second;
        }
    }
    return *found;
}

// Uses the same rule as EchoAt, so a switch placed exactly at at is not yet in effect. It is false
// before any switch.
bool EmulatedLine::StateAt(const std::vector<Switch> &switches, int64_t at)
{
    bool on = false;
    int64_t latest = -1;
    for (const Switch &entry : switches) {
        if (entry.at < at && entry.at >= latest) {
            latest = entry.at;
            on = entry.on;
        }
    }
    return on;
}

// Once the telephone has gone off hook since the call began, its bursts stop ringing even if it
// goes back on hook.
bool EmulatedLine::Answered(const Burst &burst, int64_t now) const
{
    for (const Switch &entry : m_telephone) {
        if (entry.on && entry.at >= burst.callStart && entry.at < now)
            return true;
    }
    return false;
}

bool EmulatedLine::TelephoneOffHook(int64_t now) const
{
    return StateAt(m_telephone, now);
}

// The latest status-bits entry replaces the base rather than adding to it. Ring, off-hook and
// microphone bits are then added, with a burst ringing for now in (from, to].
uint8_t EmulatedLine::Status(int64_t now) const
{
    uint8_t status = 0;
    int64_t latest = -1;
    for (const auto &entry : m_statusBits) {
        if (entry.first < now && entry.first >= latest) {
            latest = entry.first;
            status = entry.second;
        }
    }
    for (const Burst &burst : m_bursts) {
        if (now > burst.from && now <= burst.to && !Answered(burst, now))
            status |= kRingBit;
    }
    if (TelephoneOffHook(now))
        status |= kOffHookBit;
    if (StateAt(m_microphone, now))
        status |= kMicrophoneBit;
    return status;
}

// Covers the kStepBytes samples that end at now; with 80 step bytes, now 30 gives samples 160 to
// 239.
void EmulatedLine::Record(int64_t now, uint8_t controlA, uint8_t *bytes) const
{
    int64_t first = (now - kStepBytes / kBytesPerMillisecond) * kBytesPerMillisecond;
    Samples(first, kStepBytes, (controlA & kSeizedBit) != 0, bytes);
}

// Starts from silence, and a later sound overwrites an earlier one where they overlap. Whether the
// line is connected is judged once, at the millisecond after the first sample.
void EmulatedLine::Samples(int64_t first, int count, bool seized, uint8_t *bytes) const
{
    std::memset(bytes, kSilence, static_cast<size_t>(count));
    bool connected = seized || TelephoneOffHook(first / kBytesPerMillisecond + 1);
    for (const Sound &sound : m_sounds) {
        if (!sound.alwaysHeard && !connected)
            continue;
        int64_t offset = first - sound.at * kBytesPerMillisecond;
        for (int index = 0; index < count; ++index) {
            int64_t position = offset + index;
            if (position >= 0 && position < static_cast<int64_t>(sound.alaw.size()))
                bytes[index] = sound.alaw[static_cast<size_t>(position)];
        }
    }
}

// Returns empty for an unreadable or non-RIFF/WAVE file, a chunk that runs past the end, a format
// other than mono 8 kHz, or a data chunk before the format chunk. WAVE format 6 at 8 bits is taken
// as A-law unchanged. 16-bit PCM (format 1) is converted, dropping an odd trailing byte.
std::vector<uint8_t> ReadWaveAsAlaw(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return {};
    uint16_t format = 0;
    uint16_t bits = 0;
    size_t position = 12;
    while (position + 8 <= data.size()) {
        uint32_t size = Little32(data.data() + position + 4);
        size_t body = position + 8;
        if (size > data.size() - body)
            return {};
        if (std::memcmp(data.data() + position, "fmt ", 4) == 0 && size >= 16) {
            format = Little16(data.data() + body);
            bool mono8k = Little16(data.data() + body + 2) == 1 &&
                          Little32(data.data() + body + 4) == 8000;
            bits = Little16(data.data() + body + 14);
            if (!mono8k)
                return {};
        } else if (std::memcmp(data.data() + position, "data", 4) == 0) {
            if (format == 6 && bits == 8)
                return std::vector<uint8_t>(data.begin() + body, data.begin() + body + size);
            if (format != 1 || bits != 16)
                return {};
            std::vector<uint8_t> alaw(size / 2);
            for (size_t index = 0; index < alaw.size(); ++index)
                alaw[index] = LinearToAlaw(
                    static_cast<int16_t>(Little16(data.data() + body + 2 * index)));
            return alaw;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        position = body + size + (size & 1);
    }
    return {};
}

} // namespace voxtrel::device
