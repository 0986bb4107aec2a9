#pragma once

#include <atomic>
#include <cstdint>

namespace voxtrel {

// The soft-ready flag: exports with a readiness test refuse while it is 0.
std::atomic<int32_t> &SoftReadyFlag();

inline bool IsSoftReady()
{
    return SoftReadyFlag().load() != 0;
}

} // namespace voxtrel
