#pragma once

#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/tone_detector.h"

namespace voxtrel {

// The DTMF detector of the line's DSP channel, which the detector settings act on. It is
// made on first use and lives as long as the library.
DtmfDetector &LineDtmfDetector();
// The line's tone and cadence detector, made on first use likewise.
ToneDetector &LineToneDetector();

} // namespace voxtrel
