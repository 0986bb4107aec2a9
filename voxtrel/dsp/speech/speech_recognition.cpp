#include "voxtrel/dsp/speech/speech_recognizer.h"

namespace voxtrel::speech {

// Scoring is not built yet: no capture is accepted and the order stays empty.
bool SpeechRecognizer::Recognize()
{
    m_order.clear();
    return false;
}

} // namespace voxtrel::speech
