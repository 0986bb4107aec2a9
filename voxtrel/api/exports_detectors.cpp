// Detector settings: plain writes into the DSP channel's detectors, allowed at any time.

#include "voxtrel/api/line_detectors.h"
#include "voxtrel/api/voxtrel.h"

namespace voxtrel {

DtmfDetector &LineDtmfDetector()
{
    static DtmfDetector detector;
    return detector;
}

} // namespace voxtrel

extern "C" {

int TV_SetCheckDTMFLevel(int level)
{
    return voxtrel::LineDtmfDetector().SetDtmfRatio(level);
}

int TV_SetDTMFParam(int level, int /*unused1*/, int /*unused2*/, int second)
{
    voxtrel::DtmfDetector &detector = voxtrel::LineDtmfDetector();
    detector.SetDtmfThresholds(0.0f, level);
    detector.SetDtmfTiming(second, 0, 0);
    return 0;
}

int TV_SetDTMFParam2(int level, int /*unused*/, int second)
{
    voxtrel::DtmfDetector &detector = voxtrel::LineDtmfDetector();
    detector.SetDtmfThresholds(0.0f, level);
    detector.SetDtmfTiming(second, 0, 0);
    return 0;
}

int TV_GetDTMFParam(int /*unused1*/, int /*unused2*/, int /*unused3*/)
{
    return 0;
}

} // extern "C"
