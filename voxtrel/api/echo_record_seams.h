#pragma once

#include "voxtrel/api/record_path_seams.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/dsp/echo_canceller.h"
#include "voxtrel/dsp/speech/speech_recognizer.h"

namespace voxtrel {

// The record handler's echo steps: the software canceller over every block,
// and the framed boxes' echo switch; and the speech recogniser's feed.
class EchoRecordSeams : public RecordPathSeams {
public:
    EchoRecordSeams(EchoCanceller &canceller, device::DeviceLayer &layer,
                    speech::SpeechRecognizer &recognizer)
        : m_canceller(canceller), m_layer(layer), m_recognizer(recognizer)
    {
    }
    // The recogniser's worker posts the word itself, so the block never waits for it.
    std::string RecogniseSpeech(const int16_t *samples, int32_t count) override
    {
        m_recognizer.Feed(samples, count);
        return std::string();
    }
    void CancelEcho(int16_t *samples, int32_t count) override
    {
        m_canceller.CancelEcho(samples, count);
    }
    bool BoxEchoSwitchOn() override
    {
        return m_layer.FramedAudio() && m_layer.FramedEcho().EchoSwitch();
    }

private:
    EchoCanceller &m_canceller;
    device::DeviceLayer &m_layer;
    speech::SpeechRecognizer &m_recognizer;
};

} // namespace voxtrel
