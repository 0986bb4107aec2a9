#include "voxtrel/codecs/g729/fixed_codebook.h"

#include <algorithm>

namespace voxtrel::g729 {

void Decod_ACELP(Word16 signs, Word16 positions, Word16 code[SubframeLength])
{
    // Tracks 0, 1 and 2 hold every fifth position from 0, 1 and 2; the fourth pulse takes
    // positions 3 or 4 by its extra bit.
    Word16 pulse[4];
    for (int track = 0; track < 3; ++track) {
        const Word16 slot = static_cast<Word16>(positions & 7);
        pulse[track] = static_cast<Word16>(slot * 5 + track);
        positions = shr(positions, 3);
    }
    const Word16 offset = static_cast<Word16>(positions & 1);
    positions = shr(positions, 1);
    pulse[3] = static_cast<Word16>((positions & 7) * 5 + 3 + offset);

    std::fill(code, code + SubframeLength, 0);
    for (int j = 0; j < 4; ++j) {
        code[pulse[j]] = (signs & 1) != 0 ? 8191 : -8192;
        signs = shr(signs, 1);
    }
}

} // namespace voxtrel::g729
