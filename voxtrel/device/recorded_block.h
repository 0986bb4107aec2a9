#pragma once

#include <cstdint>

namespace voxtrel::device {

// One recorded block as a family hands it on: the A-law bytes as the box gave
// them and, from the second family, the same samples in 16-bit linear before
// and after its echo path (null from the first family).
struct RecordedBlock {
    const uint8_t *alaw = nullptr;
    const int16_t *linearReceived = nullptr;
    const int16_t *linearAfterEcho = nullptr;
    int32_t length = 0;
};

} // namespace voxtrel::device
