#include "voxtrel/codecs/g729/post_processing.h"

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

void Post_Process(HighPassState &state, Word16 signal[], int length)
{
    // Q13 coefficients; the output doubled with saturation.
    static const HighPassFilter filter{PostHighPassNumerator, PostHighPassDenominator, 2, 1};
    FilterHighPass(state, filter, signal, length);
}

} // namespace voxtrel::g729
