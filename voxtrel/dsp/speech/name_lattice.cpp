/*
 * Holds the per-model frame scores and runs a Viterbi search over an entry's characters. The
 * constructor lays out the states character by character and branch by branch, six positions per
 * branch, so a state's predecessor within its chain is the state just before it. Score keeps one
 * best value per state for the previous frame. It gathers the best ending of each character into
 * junctions and advances every state one frame at a time.
 */
#include "voxtrel/dsp/speech/name_lattice.h"

#include <algorithm>

namespace voxtrel::speech {

void FrameScoreTable::Set(int model, int frame, int32_t score)
{
    // Scores are stored row-major by model, and clamping keeps long path sums inside 32 bits.
    m_scores[static_cast<size_t>(model) * static_cast<size_t>(m_frames) +
             static_cast<size_t>(frame)] = std::clamp(score, -kFrameScoreLimit, kFrameScoreLimit);
}

NameLattice::NameLattice(const std::vector<CharacterReadings> &characters)
{
    for (const CharacterReadings &readings : characters) {
        // m_characters counts only characters with readings, so character numbers run densely from
        // 0.
        if (m_characters == kMaxCharactersPerEntry)
            break;
        if (readings.empty())
            continue;
        const size_t branches = std::min<size_t>(readings.size(), kMaxAlternatives);
        for (size_t branch = 0; branch < branches; ++branch) {
            for (int position = 0; position < kModelsPerSyllable; ++position)
                m_states.push_back({readings[branch][static_cast<size_t>(position)],
                                    static_cast<int8_t>(m_characters),
                                    static_cast<int8_t>(position)});
        }
        ++m_characters;
    }
}

int32_t NameLattice::Score(const FrameScoreTable &table) const
{
    const int frames = table.Frames();
    if (m_states.empty() || frames <= 0)
        return kUnreachable;
    for (const State &state : m_states) {
        // One out-of-range model index makes the whole entry unreachable instead of reading
        // outside the table.
        if (state.model < 0 || state.model >= table.Models())
            return kUnreachable;
    }
    const size_t count = m_states.size();
    std::vector<int32_t> previous(count, kUnreachable);
    std::vector<int32_t> current(count, kUnreachable);
    // junctions[c]: the best end of character c - 1's branches at the previous frame.
    std::vector<int32_t> junctions(static_cast<size_t>(m_characters), kUnreachable);

    for (size_t s = 0; s < count; ++s) {
        const State &state = m_states[s];
        // Paths start only in position 0 of the first character's branches, at frame 0.
        if (state.character == 0 && state.position == 0)
            previous[s] = table.At(state.model, 0);
    }
    for (int frame = 1; frame < frames; ++frame) {
        std::fill(junctions.begin(), junctions.end(), kUnreachable);
        for (size_t s = 0; s < count; ++s) {
            const State &state = m_states[s];
            // Junctions are filled from the previous frame before any state is updated, so moving
            // to the next character takes one frame like any other step.
            if (state.position == kModelsPerSyllable - 1 && state.character + 1 < m_characters) {
                int32_t &junction = junctions[static_cast<size_t>(state.character + 1)];
                junction = std::max(junction, previous[s]);
            }
        }
        for (size_t s = 0; s < count; ++s) {
            const State &state = m_states[s];
            // Position 0 enters from the previous character's best ending. For character 0 that
            // junction stays kUnreachable, so its first states can only stay where they are.
            const int32_t entering =
                state.position > 0 ? previous[s - 1] : junctions[static_cast<size_t>(state.character)];
            const int32_t best = std::max(previous[s], entering);
            // Unreachable states remain unreachable instead of having a frame score added to
            // INT32_MIN.
            current[s] = best == kUnreachable ? kUnreachable : best + table.At(state.model, frame);
        }
        previous.swap(current);
    }
    int32_t best = kUnreachable;
    for (size_t s = 0; s < count; ++s) {
        const State &state = m_states[s];
        // A path may finish in position 4 or 5 of any branch of the last character.
        if (state.character == m_characters - 1 && state.position >= kModelsPerSyllable - 2)
            best = std::max(best, previous[s]);
    }
    return best;
}

} // namespace voxtrel::speech
