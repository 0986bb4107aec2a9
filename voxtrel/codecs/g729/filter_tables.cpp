// G.729 b100 and a100: the 100 Hz high-pass filter of the decoder's post-processing (Q13).

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

const Word16 PostHighPassNumerator[3] = {7699, -15398, 7699};
const Word16 PostHighPassDenominator[3] = {8192, 15836, -7667};

} // namespace voxtrel::g729
