// G.729 b100 and a100: the 100 Hz high-pass filter of the decoder's post-processing (Q13);
// b140 and a140: the 140 Hz high-pass filter of the encoder's pre-processing (Q12, the
// numerator halved).

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

const Word16 PostHighPassNumerator[3] = {7699, -15398, 7699};
const Word16 PostHighPassDenominator[3] = {8192, 15836, -7667};
const Word16 PreHighPassNumerator[3] = {1899, -3798, 1899};
const Word16 PreHighPassDenominator[3] = {4096, 7807, -3733};

} // namespace voxtrel::g729
