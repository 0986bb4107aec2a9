#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "voxtrel/device/emulator/line_echo.h"

namespace voxtrel::device {

// The telephone line and the telephone set behind an emulated box, run by a
// script on the clock: ring bursts, caller-ID audio, the telephone lifted and
// hung up, a microphone plugged, and far-end sounds. Each step gives the
// status byte and 80 bytes of A-law recorded audio.
class EmulatedLine {
public:
    static constexpr int kStepBytes = 80;
    static constexpr uint8_t kSilence = 0xD5;
    static constexpr uint8_t kRingBit = 0x01;
    static constexpr uint8_t kOffHookBit = 0x02;
    static constexpr uint8_t kMicrophoneBit = 0x04;
    static constexpr uint8_t kSeizedBit = 0x40;

    // Ring bursts from `at` (ms of clock), `onMs` of ring voltage then `offMs`
    // of quiet, `count` times. Lifting the telephone answers the call: the
    // bursts of that call stop.
    void Rings(int64_t at, int count, int64_t onMs = 1000, int64_t offMs = 4000);
    // Caller-ID audio: FSK starts 500 ms after the first scheduled burst ends;
    // DTMF ends 500 ms before it begins. Heard with the telephone on-hook.
    void CallerIdAfterFirstRing(std::vector<uint8_t> alaw);
    void CallerIdBeforeFirstRing(std::vector<uint8_t> alaw);
    void Telephone(int64_t at, bool offHook);
    void Microphone(int64_t at, bool plugged);
    // A sound on the line from `at` on, heard with the telephone on-hook too
    // (caller-ID audio between later rings).
    void LineSound(int64_t at, std::vector<uint8_t> alaw);
    // A far-end sound, recorded only while the line is seized or the
    // telephone is off-hook.
    void FarEnd(int64_t at, std::vector<uint8_t> alaw);
    // Status bits set from `at` on (polarity and line-signal bits of some
    // boxes), in place of those set before.
    void StatusBits(int64_t at, uint8_t bits);
    // What the boxes play to the line comes back from `at` on through this
    // response (the far end lifting changes its level), in place of the one
    // before.
    void Echo(int64_t at, EchoResponse response);
    // The response over the step that ends at `now`; empty before the first.
    const EchoResponse &EchoAt(int64_t now) const;

    // The state over the step that ends at `now`: a change at time t shows
    // from the step after t on. controlA is the box's byte A.
    uint8_t Status(int64_t now) const;
    void Record(int64_t now, uint8_t controlA, uint8_t *bytes) const;
    // `count` A-law samples from sample `first` (8 per ms of clock); far-end
    // sounds only when `seized` or the telephone is off-hook.
    void Samples(int64_t first, int count, bool seized, uint8_t *bytes) const;
    bool TelephoneOffHook(int64_t now) const;

private:
    struct Sound {
        int64_t at = 0;
        std::vector<uint8_t> alaw;
        bool alwaysHeard = false;
    };
    struct Switch {
        int64_t at = 0;
        bool on = false;
    };
    struct Burst {
        int64_t from = 0;
        int64_t to = 0;
        int64_t callStart = 0;
    };
    bool Answered(const Burst &burst, int64_t now) const;
    static bool StateAt(const std::vector<Switch> &switches, int64_t at);

    std::vector<Burst> m_bursts;
    std::vector<Sound> m_sounds;
    std::vector<Switch> m_telephone;
    std::vector<Switch> m_microphone;
    std::vector<std::pair<int64_t, uint8_t>> m_statusBits;
    std::vector<std::pair<int64_t, EchoResponse>> m_echoes;
};

// The A-law samples of a mono 8 kHz wave file, A-law or 16-bit PCM; empty
// when the file is not one.
std::vector<uint8_t> ReadWaveAsAlaw(const std::string &path);

} // namespace voxtrel::device
