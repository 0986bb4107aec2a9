/*
 * Measures the power of several frequencies over a block cut into equal chunks. Prepare derives,
 * for each Goertzel coefficient, its lane value, the cosine and sine of its angle, and one phase
 * turn per chunk. ChunkTerms runs the recursion over every chunk, four frequencies to a lane
 * group, and BlockPowers rotates each chunk's complex term by that chunk's turn and sums them into
 * the block's power. Prepare must run first, with the chunk length the samples were cut into;
 * chunk c starts c × length samples into the buffer.
 */
#include "voxtrel/dsp/goertzel_terms.h"

#include <algorithm>
#include <cmath>

namespace voxtrel {

namespace {

// Recursions of several chunks run interleaved: independent chains keep the processor's
// adders busy instead of waiting on one chain. About eight chains fit the registers.
template <int Groups>
constexpr int InterleavedChunks = Groups <= 2 ? 4 : 2;

template <int Groups, int Chunks>
void RunChunks(const float *samples, int length, const FloatLanes *coefficients,
               const FloatLanes *cosines, const FloatLanes *sines, GoertzelTerms::Term *terms)
{
    FloatLanes s1[Chunks][Groups] = {};
    FloatLanes s2[Chunks][Groups] = {};
    // Unrolled whole, the states stay in registers.
    for (int n = 0; n < length; ++n) {
#pragma GCC unroll 4
        for (int chunk = 0; chunk < Chunks; ++chunk) {
            const float x = samples[chunk * length + n];
#pragma GCC unroll 4
            for (int group = 0; group < Groups; ++group) {
                const FloatLanes s = x + coefficients[group] * s1[chunk][group]
                    - s2[chunk][group];
                s2[chunk][group] = s1[chunk][group];
                s1[chunk][group] = s;
            }
        }
    }
    for (int chunk = 0; chunk < Chunks; ++chunk) {
        for (int group = 0; group < Groups; ++group) {
            // Each chunk's complex term is s1 − cos·s2 plus i·sin·s2, taken after the chunk's last
            // sample.
            terms[chunk].real[group] = s1[chunk][group] - cosines[group] * s2[chunk][group];
            terms[chunk].imaginary[group] = sines[group] * s2[chunk][group];
        }
    }
}

template <int Groups>
void RunAll(const float *samples, int chunks, int length, const FloatLanes *coefficients,
            const FloatLanes *cosines, const FloatLanes *sines, GoertzelTerms::Term *terms)
{
    // With 3 groups and 7 chunks, this makes three passes of 2 chunks, then one single chunk.
    constexpr int Interleaved = InterleavedChunks<Groups>;
    int chunk = 0;
    for (; chunk + Interleaved <= chunks; chunk += Interleaved) {
        RunChunks<Groups, Interleaved>(samples + chunk * length, length, coefficients, cosines,
                                       sines, terms + chunk);
    }
    for (; chunk < chunks; ++chunk)
        RunChunks<Groups, 1>(samples + chunk * length, length, coefficients, cosines, sines,
                             terms + chunk);
}

} // namespace

void GoertzelTerms::Prepare(const float *coefficients, int count, int chunkLength)
{
    m_count = std::clamp(count, 0, MaximumFrequencies);
    // Frequencies go four to a group, so 5 frequencies make 2 groups with three lanes unused;
    // powers from those unused lanes are never copied out.
    m_groups = (m_count + 3) / 4;
    m_chunkLength = std::max(chunkLength, 1);
    for (int group = 0; group < MaximumGroups; ++group) {
        for (int lane = 0; lane < 4; ++lane) {
            const int index = group * 4 + lane;
            // Unused lanes run a silent recursion.
            const double c = index < m_count ? coefficients[index] : 0.0;
            // The angle the float coefficient stands for, so that terms and turns agree.
            const double omega = std::acos(std::clamp(c / 2.0, -1.0, 1.0));
            m_coefficients[group][lane] = static_cast<float>(c);
            m_cosines[group][lane] = static_cast<float>(c / 2.0);
            m_sines[group][lane] = static_cast<float>(std::sin(omega));
            for (int chunk = 0; chunk < MaximumChunks; ++chunk) {
                // The turn for chunk k is e^(−iωLk), where L is the chunk length, so it carries
                // the phase of that chunk's start offset.
                const double phase = omega * m_chunkLength * chunk;
                m_turnReal[chunk][group][lane] = static_cast<float>(std::cos(phase));
                m_turnImaginary[chunk][group][lane] = static_cast<float>(-std::sin(phase));
            }
        }
    }
}

void GoertzelTerms::ChunkTerms(const float *samples, int chunks, Term *terms) const
{
    // A group count outside 1..4, including no frequencies at all, writes no terms.
    switch (m_groups) {
    case 1:
        RunAll<1>(samples, chunks, m_chunkLength, m_coefficients, m_cosines, m_sines, terms);
        break;
    case 2:
        RunAll<2>(samples, chunks, m_chunkLength, m_coefficients, m_cosines, m_sines, terms);
        break;
    case 3:
        RunAll<3>(samples, chunks, m_chunkLength, m_coefficients, m_cosines, m_sines, terms);
        break;
    case 4:
        RunAll<4>(samples, chunks, m_chunkLength, m_coefficients, m_cosines, m_sines, terms);
        break;
    default:
        break;
    }
}

void GoertzelTerms::BlockPowers(const Term *terms, int chunks, float *powers) const
{
    // Turns exist only for MaximumChunks chunks, so any chunks beyond that are ignored.
    chunks = std::clamp(chunks, 0, MaximumChunks);
    for (int group = 0; group < m_groups; ++group) {
        FloatLanes real = {};
        FloatLanes imaginary = {};
        for (int chunk = 0; chunk < chunks; ++chunk) {
            const FloatLanes a = terms[chunk].real[group];
            const FloatLanes b = terms[chunk].imaginary[group];
            const FloatLanes turnReal = m_turnReal[chunk][group];
            const FloatLanes turnImaginary = m_turnImaginary[chunk][group];
            real += turnReal * a - turnImaginary * b;
            imaginary += turnReal * b + turnImaginary * a;
        }
        const FloatLanes power = real * real + imaginary * imaginary;
        // Lanes past the count are skipped, so powers needs only count entries.
        for (int lane = 0; lane < 4 && group * 4 + lane < m_count; ++lane)
            powers[group * 4 + lane] = power[lane];
    }
}

} // namespace voxtrel
