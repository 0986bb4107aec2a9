/*
 * Decodes FSK caller ID from 8000 Hz samples through a chain run once per sample. A nine-sample,
 * two-tone Goertzel window gives mark-minus-space power; Discriminated delays it by one value and
 * flips lone spikes; TakeSample groups the signs into runs; ConvertRun turns runs into bit counts;
 * and TakeBits walks through seizure, mark signal and data. TakeCharacter and ProcessCharacter
 * then parse type, length, fields, number and checksum. The float samples feed the filter, and the
 * A-law bytes serve only to spot a line-end pair. All state lives in the object, so calls continue
 * a message across buffers.
 */
#include "voxtrel/dsp/fsk_callerid.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace voxtrel {

namespace {

constexpr int SampleRate = 8000;
// Runs are capped: 1200 samples convert to 1203 × 0.15 = 180 bits, the long-mark length, and 67
// samples convert to 10 bits, exactly the space that restarts data reception.
constexpr int MarkRunLimit = 1200;
constexpr int SpaceRunLimit = 67;
constexpr int WarmUpLimit = 100;
// The discriminator's window fills with 9 samples; its values are trusted from here on.
constexpr int FirstDiscriminatedSample = 12;
constexpr int FirstDespikedSample = 16;
constexpr int LongSpaceBits = 10;
constexpr int LongMarkAfterRuns = 75;
constexpr int SignalMarkBits = 55;
constexpr int FrameBits = 10;

// Mark minus space power of `Windows` consecutive nine-sample windows starting at window.
template <int Windows>
void WindowDifferencesOf(const double *window, DoubleLanes coefficients, double *differences)
{
    // Window w starts w samples later and runs the Goertzel recursion over its nine samples. The
    // power is s1² + s2² − c·s1·s2, so a non-negative difference means at least as much 1200 Hz as
    // 2200 Hz.
    DoubleLanes s1[Windows] = {};
    DoubleLanes s2[Windows] = {};
#pragma GCC unroll 9
    for (int i = 0; i < FskDemodulator::WindowLength; ++i) {
#pragma GCC unroll 4
        for (int w = 0; w < Windows; ++w) {
            const DoubleLanes s = window[w + i] + coefficients * s1[w] - s2[w];
            s2[w] = s1[w];
            s1[w] = s;
        }
    }
#pragma GCC unroll 4
    for (int w = 0; w < Windows; ++w) {
        const DoubleLanes power = s1[w] * s1[w] + s2[w] * s2[w] - s1[w] * coefficients * s2[w];
        differences[w] = power[0] - power[1];
    }
}

bool IsMark(double value)
{
    return value >= 0.0;
}

// Bits in a run of samples at 1200 bit/s.
int RunBits(int run)
{
    // At 8000 Hz a bit lasts 6.67 samples, so this takes 0.15 bits per sample with 3 samples of
    // rounding: 20 samples give 23 × 0.15 = 3.45, so 3 bits, and 11 samples give 2.1, so 2 bits.
    if (run < 6.666666666)
        return 1;
    return static_cast<int>((run + 3) * 0.150000000015);
}

} // namespace

FskDemodulator::FskDemodulator()
{
    ResetFskDemodulator();
    // Goertzel coefficients 2cos(2πf/8000) for the 1200 Hz mark and the 2200 Hz space.
    m_markCoefficient = 2.0 * std::cos(2.0 * std::numbers::pi * 1200.0 / SampleRate);
    m_spaceCoefficient = 2.0 * std::cos(2.0 * std::numbers::pi * 2200.0 / SampleRate);
}

void FskDemodulator::ResetFskDemodulator()
{
    // The discriminator's delay line, warm-up counter, last A-law byte and coefficients are kept,
    // so warm-up happens only once per object.
    m_kind = 0;
    std::fill(std::begin(m_number), std::end(m_number), 0);
    m_numberLength = 0;
    m_complete = false;
    m_inMark = false;
    m_markRun = 0;
    m_spaceRun = 0;
    m_seizureCount = 0;
    m_bitPosition = 0;
    m_character = 0;
    m_messageLength = 0;
    m_byteCount = 0;
    m_fieldPosition = 0;
    m_sum = 0;
    m_parameterLength = -1;
    m_state = Seizure;
    m_dataState = TypeByte;
    std::fill(std::begin(m_window), std::end(m_window), 0.0);
    m_windowCleared = true;
}

int FskDemodulator::DemodulateFsk(const uint8_t *alawBytes, const float *samples, int count)
{
    if (count <= 0 || alawBytes == nullptr || samples == nullptr || m_complete)
        return 0;
    int next = 0;
    while (next < count) {
        // The samples of a batch that are not skipped, and where they were.
        double window[WindowLength - 1 + Batch];
        int positions[Batch];
        // The first eight slots carry the last eight samples taken before this batch, so sample
        // k's window is window[k..k+8], ending at that sample.
        std::copy(std::begin(m_window) + 1, std::end(m_window), window);
        const int end = std::min(count, next + Batch);
        uint8_t previous = m_previousAlaw;
        int kept = 0;
        for (int i = next; i < end; ++i) {
            const uint8_t byte = alawBytes[i];
            // A 0x0D 0x0A pair is taken for a line end that slipped into the data: drop the
            // 0x0A.
            const bool skipped = byte == 0x0A && previous == 0x0D;
            previous = byte;
            if (skipped)
                continue;
            window[WindowLength - 1 + kept] = samples[i];
            positions[kept++] = i;
        }
        double differences[Batch];
        WindowDifferences(window, kept, differences);

        // Differences after a reset were worked out with the old window, so the batch restarts
        // from the sample after the one that reset. A completion returns at once.
        int restart = end;
        bool broken = false;
        for (int k = 0; k < kept; ++k) {
            m_windowCleared = false;
            const bool completed = TakeSample(IsMark(Discriminated(differences[k])));
            if (completed || m_windowCleared) {
                // Where this sample left the window; a reset cleared it.
                if (!m_windowCleared)
                    std::copy(window + k, window + k + WindowLength, std::begin(m_window));
                m_previousAlaw = alawBytes[positions[k]];
                if (completed)
                    return m_numberLength;
                restart = positions[k] + 1;
                broken = true;
                break;
            }
        }
        if (!broken) {
            if (kept > 0)
                std::copy(window + kept - 1, window + kept - 1 + WindowLength,
                          std::begin(m_window));
            // This is the batch's last raw byte, so a 0x0D at its end still drops a 0x0A that
            // starts the next batch.
            m_previousAlaw = previous;
        }
        next = restart;
    }
    return 0;
}

bool FskDemodulator::TakeSample(bool mark)
{
    bool completed = false;
    if (mark) {
        if (m_inMark) {
            if (m_markRun < MarkRunLimit)
                ++m_markRun;
        } else {
            m_inMark = true;
            m_markRun = 1;
        }
        // A space run is confirmed only once three marks follow it, so one or two mark samples
        // never split it.
        if (m_markRun == 3)
            completed = ConvertRun(m_spaceRun, 0);
        // Nothing may follow the checksum but silence, so its frame ends with enough marks.
        if (m_markRun >= 3 && AwaitsStopBitOfChecksum())
            completed = ConvertRun(m_markRun, 1);
    } else if (!m_inMark) {
        if (m_spaceRun < SpaceRunLimit)
            ++m_spaceRun;
    } else if (m_markRun <= 2) {
        // A mark glitch of one or two samples inside a space.
        m_spaceRun += m_markRun;
        m_markRun = 0;
        m_inMark = false;
    } else {
        // A mark run of three or more samples is converted at the first space sample after it, and
        // the new space run starts at 1.
        completed = ConvertRun(m_markRun, 1);
        m_spaceRun = 1;
        m_inMark = false;
    }
    return completed;
}

void FskDemodulator::WindowDifferences(const double *window, int count,
                                       double *differences) const
{
    // Lane 0 the mark, lane 1 the space recursion; four windows side by side, each lane
    // doing the scalar recursion's operations in its order.
    const DoubleLanes coefficients = {m_markCoefficient, m_spaceCoefficient};
    int first = 0;
    for (; first + 4 <= count; first += 4)
        WindowDifferencesOf<4>(window + first, coefficients, differences + first);
    for (; first < count; ++first)
        WindowDifferencesOf<1>(window + first, coefficients, differences + first);
}

double FskDemodulator::Discriminated(double difference)
{
    if (m_sampleCounter < WarmUpLimit)
        ++m_sampleCounter;
    if (m_sampleCounter < FirstDiscriminatedSample)
        return -1.0;

    // The output is the middle of three values, one sample behind the input, so a spike is judged
    // against the value after it as well as the one before.
    m_values[0] = m_values[1];
    m_values[1] = m_values[2];
    m_values[2] = difference;
    // A single value against both neighbours is a spike: turn it over.
    if (m_sampleCounter >= FirstDespikedSample) {
        const bool middle = IsMark(m_values[1]);
        if (middle != IsMark(m_values[0]) && middle != IsMark(m_values[2]))
            m_values[1] = -m_values[1];
    }
    return m_values[1];
}

bool FskDemodulator::ConvertRun(int run, int value)
{
    if (run < 1)
        return false;
    const int bits = RunBits(run);
    if (value == 0)
        m_spaceRun = 0;
    else
        m_markRun = 0;
    return TakeBits(bits, value);
}

bool FskDemodulator::TakeBits(int bits, int value)
{
    switch (m_state) {
    // Seizure counts the mark runs of the alternating seizure signal and ignores spaces. A mark of
    // at least 180 bits after more than 75 runs goes straight to data; the 150th run moves to the
    // mark signal, passing on its bits less one.
    case Seizure:
        if (value == 0)
            return false;
        if (bits >= m_longMarkBits && m_seizureCount > LongMarkAfterRuns) {
            m_state = Data;
            m_dataState = TypeByte;
            return false;
        }
        ++m_seizureCount;
        if (m_seizureCount == m_seizurePulses) {
            m_state = MarkSignal;
            return TakeMarkInSignalState(bits - 1);
        }
        return false;
    case MarkSignal:
        if (value == 0)
            return false;
        return TakeMarkInSignalState(bits);
    default:
        break;
    }

    if (value == 0) {
        // A start bit and eight zero data bits make at most nine space bits, so ten or more cannot
        // be a character, and reception restarts.
        if (bits >= LongSpaceBits) {
            ResetFskDemodulator();
            return false;
        }
        // m_bitPosition counts the frame's bits so far, start bit included; a space at an idle
        // position is the start bit plus any zero data bits after it.
        if (m_bitPosition == 0) {
            m_bitPosition = static_cast<int16_t>(bits);
            m_character = 0;
        } else {
            m_bitPosition = static_cast<int16_t>(m_bitPosition + bits);
        }
        return false;
    }

    // Idle marks between characters.
    if (m_bitPosition == 0)
        return false;
    // Data bit n is frame bit n + 1, least significant first, and bits past the eighth are the
    // stop bit and idle marks. For 0x04: a 3-bit space (start, d0, d1), a 1-bit mark that sets bit
    // 2, and a 5-bit space reach 9; the stop mark then passes 10 and ends the character.
    for (int bit = m_bitPosition - 1; bit < m_bitPosition - 1 + bits && bit < 8; ++bit)
        m_character = static_cast<int16_t>(m_character | (1 << bit));
    m_bitPosition = static_cast<int16_t>(m_bitPosition + bits);
    if (m_bitPosition < FrameBits)
        return false;
    m_bitPosition = 0;
    return TakeCharacter(m_character);
}

bool FskDemodulator::TakeMarkInSignalState(int bits)
{
    // Marks of 55 to 180 bits start data; shorter or longer ones leave the state unchanged.
    if (bits >= SignalMarkBits && bits <= m_longMarkBits) {
        m_state = Data;
        m_dataState = TypeByte;
    }
    return false;
}

bool FskDemodulator::AwaitsStopBitOfChecksum() const
{
    // True only inside the checksum byte's frame, and only when the current mark run would carry
    // that frame to ten bits.
    return m_state == Data && m_dataState == Checksum && m_bitPosition > 0
        && m_bitPosition + RunBits(m_markRun) >= FrameBits;
}

bool FskDemodulator::TakeCharacter(int character)
{
    // The checksum must make the byte sum of the whole message, type and length included, zero
    // modulo 256.
    if (m_dataState == Checksum) {
        // Bit errors give a wrong number: without a matching checksum there is none.
        if (static_cast<uint8_t>(m_sum + character) != 0) {
            ResetFskDemodulator();
            return false;
        }
        m_dataState = Complete;
        m_complete = true;
        return true;
    }
    m_sum = static_cast<uint8_t>(m_sum + character);
    ProcessCharacter(character);
    const bool inMessage = m_dataState == ParameterType || m_dataState == DateAndTime
        || m_dataState == Number;
    // The state check skips a receiver that ProcessCharacter has just reset. Type and length bytes
    // are not counted, so the checksum follows once the number of message bytes given by the
    // length byte is reached.
    if (m_state == Data && inMessage && m_byteCount == m_messageLength)
        m_dataState = Checksum;
    return false;
}

void FskDemodulator::ProcessCharacter(int character)
{
    if (m_dataState == TypeByte) {
        if (character == 0x04) {
            m_kind = 1;
        } else if (character == 0x80) {
            m_kind = 2;
        } else {
            ResetFskDemodulator();
            return;
        }
        m_dataState = LengthByte;
        return;
    }

    // The top bit is stripped only for parsing; the checksum sum has already taken the full byte.
    character &= 0x7F;
    switch (m_dataState) {
    case LengthByte:
        m_messageLength = static_cast<int16_t>(character);
        m_byteCount = 0;
        if (m_kind == 2) {
            m_dataState = ParameterType;
        } else {
            // A single-message length above 30 is halved until it fits: 100 gives 50, then 25.
            while (m_messageLength > 30)
                m_messageLength = static_cast<int16_t>(m_messageLength / 2);
            m_fieldPosition = 0;
            m_dataState = DateAndTime;
        }
        break;
    case ParameterType:
        ++m_byteCount;
        m_fieldPosition = 0;
        // Bytes are passed over until one equals 2, which is taken as the number parameter's type;
        // every byte counts toward the message length.
        if (character == 2) {
            m_parameterLength = -1;
            m_dataState = Number;
        }
        break;
    case DateAndTime:
        // A 2 here ends the date and time early without being counted; otherwise the eighth byte
        // ends it.
        if (character == 2) {
            m_dataState = Number;
            break;
        }
        ++m_byteCount;
        if (++m_fieldPosition >= 8) {
            m_fieldPosition = 0;
            m_dataState = Number;
        }
        break;
    case Number:
        ++m_byteCount;
        // In the multiple-message format the first byte is the parameter's length, and only that
        // many bytes become digits; in the single-message format every remaining byte does.
        if (m_kind == 2 && m_parameterLength < 0) {
            m_parameterLength = static_cast<int16_t>(character);
        } else if (m_kind == 1) {
            AppendNumberCharacter(CorrectDigit(character));
        } else if (m_fieldPosition < m_parameterLength) {
            AppendNumberCharacter(CorrectDigit(character));
            ++m_fieldPosition;
        }
        // Parameters after the number are passed over up to the checksum.
        break;
    default:
        break;
    }
}

void FskDemodulator::AppendNumberCharacter(int character)
{
    // Characters past 40 are dropped; the array's extra byte stays zero and ends the string.
    if (m_numberLength < NumberCapacity)
        m_number[m_numberLength++] = static_cast<char>(character);
}

char FskDemodulator::CorrectDigit(int character)
{
    // 'O' and 'P' pass unchanged. ':' (0x3A) is 10 above '0': bits 0x20 and 0x10 are too big, so
    // 0x08 is cleared, giving '2'.
    if (character > '9' && character != 'O' && character != 'P') {
        // Clear the highest set bit that cannot take the character below '0'.
        while (character > '9') {
            int bit = 0x80;
            while (bit > 0 && ((character & bit) == 0 || bit > character - '0'))
                bit >>= 1;
            if (bit == 0)
                return '?';
            character &= ~bit;
        }
    } else if (character < '0') {
        // Set the highest clear bit that lands the character in '0'..'9'.
        while (character < '0') {
            // A space (0x20) needs a bit worth 16 to 25: 0x20 is already set, so 0x10 is set,
            // giving '0'.
            int bit = 0x20;
            while (bit > 0
                   && ((character & bit) != 0 || bit < '0' - character || bit > '9' - character))
                bit >>= 1;
            if (bit == 0)
                return '?';
            character |= bit;
        }
    }
    return static_cast<char>(character);
}

} // namespace voxtrel
