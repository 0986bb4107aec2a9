/*
 * Holds the process-wide soft-ready flag, which starts at zero.
 */
#include "voxtrel/api/library_state.h"

namespace voxtrel {

std::atomic<int32_t> &SoftReadyFlag()
{
    static std::atomic<int32_t> flag{0};
    return flag;
}

} // namespace voxtrel
