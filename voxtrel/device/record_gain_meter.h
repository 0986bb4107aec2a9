#pragma once

#include <cstdint>

namespace voxtrel::device {

// The record gain control as the framed boxes' echo path sees it: it measures
// every recorded frame, once as received and once after the echo path.
class RecordGainMeter {
public:
    virtual ~RecordGainMeter() = default;
    virtual bool IsEnabled() const = 0;
    // Above 0 when the measuring changed the gain level.
    virtual int Process(const int16_t *samples, int32_t count, bool peaksOnly) = 0;
};

} // namespace voxtrel::device
