#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "voxtrel/dsp/goertzel_terms.h"
#include "voxtrel/dsp/spectrum.h"

namespace voxtrel {

// The tone table: up to six programmed entries of one or two frequencies.
struct ToneTable
{
    static constexpr int Entries = 6;
    static constexpr int Rate = 8000;

    int32_t entries[Entries][2] = {{450, 0}, {437, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    // Derived from the entries, in their order.
    int32_t singleCount = 2;
    int32_t singles[Entries] = {450, 437};
    int32_t pairCount = 0;
    int32_t pairs[Entries][2] = {};
    // Goertzel coefficients of all first frequencies of the pairs, then all second ones.
    float pairCoefficients[2 * Entries] = {};

    void Derive();
};

// What one line block gave: 0, or 4 busy, 5 steady tone (ringback), 6 no steady tone,
// 7 long silence, 8 another tone; and whether the end-of-call silence (9) was reached.
struct ToneBlockResults
{
    int32_t result = 0;
    bool endOfCall = false;
};

// Listener for call-progress signals on the line: 450 Hz class tones and their cadence,
// long silences, other tones, programmed tone pairs and the level of the 300 Hz probe
// echo. Floats in -1..1 at 8000 samples per second; one step per line block. The set-up
// operations may be called from any thread; everything else runs on the DSP thread.
class ToneDetector
{
public:
    static constexpr int Bands = 7;
    static constexpr int HistoryLength = 100;
    static constexpr int RingLength = 190;
    static constexpr int ProbeLevels = 20;
    static constexpr int ProbeWindow = 128;
    static constexpr int SampleRate = 8000;
    // Step frequency of a block in which a programmed pair was heard.
    static constexpr int32_t PairHeard = 0x7fffffff;
    static const float BandFrequencies[Bands];
    static constexpr float ProbeFrequency = 300.0f;
    // Block peak from which a block is analysed, and the probe window's quiet peak.
    static constexpr float LoudPeak = 0.01f;
    static constexpr float ProbeQuietPeak = 0.01f;
    // Least energy share of the strongest bins that makes a loud block a sound, not noise.
    static constexpr float SoundShare = 0.2f;
    // Least band power that names a band, lowered with the block peak (0.03 -> 0.01, 1/9 in
    // power) so that a weak tone's blocks name their band.
    static constexpr float BandFloor = 1.0f / 9.0f;
    // The programmed-pair decision, the DTMF receiver's as the line opens it: least Goertzel
    // power of each tone and least share of the block's energy in the two tones; the lower
    // tone weighs like a row, the higher like a column (DTMF twist limits).
    static constexpr float PairMinimumPower = 6.0f;
    static constexpr float PairEnergyShare = 0.75f;

    ToneDetector();
    ToneDetector(const ToneDetector &) = delete;
    ToneDetector &operator=(const ToneDetector &) = delete;

    // Set-up.
    void SetBlockSize(int32_t samples);
    // The silence length in blocks.
    int32_t SetSilenceLength(int32_t milliseconds);
    void SetTalkSilence(uint32_t seconds);
    void SetBusyCount(int32_t count);
    // 1 and the band taken when 0 < low <= high <= 3400, else 0.
    int32_t SetToneBand(int32_t low, int32_t high);
    void SetAutomaticCheck(int32_t on);
    // 1 when index is 0..5 and both frequencies are 50 Hz or more, else 0.
    int32_t SetTonePair(int32_t first, int32_t second, int32_t index);
    void SetProbeCheck(bool on);
    uint32_t TailSamples() const { return m_tailSamples.load(std::memory_order_relaxed); }
    void ClearTailSamples() { m_tailSamples.store(0, std::memory_order_relaxed); }

    // One line block as the DSP channel hands it: refused (nothing changes) when there are
    // fewer samples than the block size. A key found by the DTMF detector resets the
    // detector instead while the automatic check is on.
    ToneBlockResults ProcessBlock(const float *samples, int32_t count, bool dtmfKeyFound,
                                  bool busyArmed, bool ringbackArmed);
    // One raw window (at least 128 samples, its peak over at most 256): 11 when the probe
    // echo's level stepped, else 0.
    int32_t ProcessProbeWindow(const float *samples, int32_t count);

    // The steps and tests the block call is made of. BlockFrequency feeds the block's
    // frequency to the tracker and returns its result; 1 means another tone for 6 steps.
    int32_t BlockFrequency(const float *samples, int32_t count);
    int32_t TrackCadence(int32_t frequency);
    int32_t AnalyseLoudBlock(const float *samples, int32_t count);
    int32_t RecordBands(int32_t first, int32_t second, int32_t firstLevel, int32_t secondLevel);
    void ScanBandHistory();
    bool IsBusy();
    bool HasNoSteadyTone() const;
    bool IsSilenceTooLong() const;
    bool IsSteadyTone() const;
    bool IsTalkSilenceReached() const;
    void TrackProbeLevel(uint32_t level);
    bool ProbeDetected() const { return m_probeDetected; }
    // 100 x the 300 Hz power of the first 128 samples, whole part.
    uint32_t ProbeLevel(const float *samples) const;

    void ResetToneDetector();
    void ClearCadence();

    // Settings and counters, for the exports and the tests.
    int32_t blockSize() const { return m_blockSize.load(std::memory_order_relaxed); }
    int32_t silenceBlocks() const { return m_silenceBlocks.load(std::memory_order_relaxed); }
    uint32_t talkSilenceLimit() const { return m_talkSilenceLimit.load(std::memory_order_relaxed); }
    int16_t busyCount() const { return m_busyCount.load(std::memory_order_relaxed); }
    int32_t bandLow() const { return m_bandLow.load(std::memory_order_relaxed); }
    int32_t bandHigh() const { return m_bandHigh.load(std::memory_order_relaxed); }
    bool automaticCheck() const { return m_automaticCheck.load(std::memory_order_relaxed) != 0; }
    ToneTable toneTable() const;
    int32_t cycleCount() const { return m_cycleCount; }
    int32_t runLength() const { return m_runLength.load(std::memory_order_relaxed); }
    int32_t stepCount() const { return m_stepCounter; }
    uint32_t talkSilenceCount() const { return m_talkSilenceCount; }
    // The frequency of the tracker's last step (PairHeard for a programmed pair).
    int32_t lastStepFrequency() const { return m_ring[m_ringPosition]; }

private:
    struct HistoryEntry
    {
        int16_t first = 0;
        int16_t second = 0;
        int16_t firstLevel = 0;
        int16_t secondLevel = 0;
    };

    bool HeardProgrammedPair(const float *samples, int32_t count, const ToneTable &table);
    bool ContinuesRun(int32_t frequency, const ToneTable &table) const;
    int32_t FrequencyOfBlock(const float *samples, int32_t count);
    int32_t DominantOfBlock(const float *samples, int32_t count);
    int32_t AnalyseSound(const float *samples, int32_t count, int32_t frequency);
    void BandPowers(const float *samples, int32_t count, float *powers);
    void ResetProbe();
    bool ProbePattern(uint32_t older) const;

    // Settings, written from the caller's threads.
    std::atomic<int32_t> m_blockSize{256};
    std::atomic<int32_t> m_silenceMilliseconds{5500};
    std::atomic<int32_t> m_silenceBlocks{171};
    std::atomic<uint32_t> m_talkSilenceLimit{125};
    std::atomic<int16_t> m_busyCount{4};
    std::atomic<int32_t> m_bandLow{400};
    std::atomic<int32_t> m_bandHigh{500};
    std::atomic<int32_t> m_automaticCheck{1};
    std::atomic<bool> m_probeCheck{false};
    std::atomic<uint32_t> m_tailSamples{0};

    // The tone table is replaced whole under its lock; each block works on a copy.
    mutable std::mutex m_tableLock;
    ToneTable m_table;
    ToneTable m_blockTable;

    float m_bandCoefficients[Bands] = {};
    // The band recursions in four chunks of a block, side by side.
    GoertzelTerms m_bandTerms;
    float m_probeCoefficient = 0.0f;
    SpectrumWorkspace m_spectrum;

    // Band history.
    HistoryEntry m_history[HistoryLength] = {};
    int16_t m_historyPosition = 0;
    int16_t m_bandEntries[Bands] = {};
    int32_t m_bandLevelSums[Bands] = {};

    // Cadence tracker.
    int32_t m_referenceFrequency = 0;
    int32_t m_referenceRun = 0;
    int32_t m_cycleCount = 0;
    int32_t m_stepCounter = 0;
    int32_t m_runFrequency = 0;
    int32_t m_periodLength = 0;
    // Read by the dial-tone query from the caller's thread.
    std::atomic<int32_t> m_runLength{0};
    int32_t m_otherToneCount = 0;
    int32_t m_silentSteps = 0;
    uint32_t m_talkSilenceCount = 0;

    // Frequency ring.
    int32_t m_ring[RingLength] = {};
    int32_t m_ringPosition = 0;
    bool m_ringWrapped = false;

    // Probe tracker.
    uint32_t m_probeLevels[ProbeLevels] = {};
    uint16_t m_probeMarks[ProbeLevels] = {};
    uint16_t m_probePosition = 0;
    bool m_probeDetected = false;
    uint32_t m_probeSumOfTen = 0;
    uint32_t m_probeSumOfTwenty = 0;
    uint32_t m_probeCalls = 0;
};

} // namespace voxtrel
