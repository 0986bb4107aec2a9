#pragma once

#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/tone_detector.h"

namespace voxtrel {

// The DTMF detector of the line's DSP channel, which the detector settings act on.
DtmfDetector &LineDtmfDetector();
// The line's tone and cadence detector.
ToneDetector &LineToneDetector();

} // namespace voxtrel
