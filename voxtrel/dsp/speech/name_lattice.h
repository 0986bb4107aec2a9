#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "voxtrel/dsp/speech/model_layout.h"

namespace voxtrel::speech {

inline constexpr int kMaxCharactersPerEntry = 8;
inline constexpr int kMaxAlternatives = 4;
// A path that cannot reach a state in the frames so far.
inline constexpr int32_t kUnreachable = INT32_MIN;
// Frame scores are kept within +-kFrameScoreLimit and tables within kMaxScoredFrames
// frames, so no path sum comes near the 32-bit limits.
inline constexpr int32_t kFrameScoreLimit = 1 << 23;
inline constexpr int kMaxScoredFrames = 255;

using SyllableModels = std::array<int16_t, kModelsPerSyllable>;
// The syllables one character may be read as.
using CharacterReadings = std::vector<SyllableModels>;

// Scores per model and frame, shared by every entry: row m holds model m's frames.
class FrameScoreTable {
public:
    FrameScoreTable() = default;
    // Frames past kMaxScoredFrames are not kept.
    FrameScoreTable(int models, int frames)
        : m_models(models), m_frames(frames < kMaxScoredFrames ? frames : kMaxScoredFrames),
          m_scores(static_cast<std::size_t>(models) * static_cast<std::size_t>(m_frames), 0)
    {}
    int Models() const { return m_models; }
    int Frames() const { return m_frames; }
    int32_t At(int model, int frame) const
    {
        return m_scores[static_cast<std::size_t>(model) * static_cast<std::size_t>(m_frames) +
                        static_cast<std::size_t>(frame)];
    }
    // Values are clamped to +-kFrameScoreLimit.
    void Set(int model, int frame, int32_t score);

private:
    int m_models = 0;
    int m_frames = 0;
    std::vector<int32_t> m_scores;
};

// An entry's characters as one left-to-right lattice: each reading of a character is a
// chain of six models, and the readings of a character are parallel branches joined at
// both ends. Its best path is the best over every sequence of readings.
class NameLattice {
public:
    // Characters past the eighth and readings past the fourth are left out; a character
    // without readings is skipped. Model indexes must be below the table's model count.
    explicit NameLattice(const std::vector<CharacterReadings> &characters);

    bool Empty() const { return m_states.empty(); }
    // Viterbi over the frames, staying in a model or moving on to the next; the best of
    // the last two models of any final branch at the last frame, kUnreachable when no
    // path gets there.
    int32_t Score(const FrameScoreTable &table) const;

private:
    struct State {
        int16_t model;
        int8_t character;
        // Place in its chain, 0..5.
        int8_t position;
    };
    std::vector<State> m_states;
    int m_characters = 0;
};

} // namespace voxtrel::speech
