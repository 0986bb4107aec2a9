#include "voxtrel/codecs/g729/pre_processing.h"

#include "voxtrel/codecs/g729/tables.h"

namespace voxtrel::g729 {

void Pre_Process(HighPassState &state, Word16 signal[], int length)
{
    // Q12 coefficients with the numerator already halved.
    static const HighPassFilter filter{PreHighPassNumerator, PreHighPassDenominator, 3, 0};
    FilterHighPass(state, filter, signal, length);
}

} // namespace voxtrel::g729
