#pragma once

#include <cstdint>

namespace voxtrel {

// The 300 Hz probe tone of the remote-hook check. Until it is built it never
// runs, and the exports that it would hold back go ahead.
class ProbeTone {
public:
    bool Running() const { return false; }
    // The value the exports answer while it runs.
    int32_t State() const { return 0; }
    void Stop() {}
};

} // namespace voxtrel
