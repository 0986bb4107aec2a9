#pragma once

#include "voxtrel/api/record_path_seams.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/dsp/echo_canceller.h"

namespace voxtrel {

// The record handler's echo steps: the software canceller over every block,
// and the framed boxes' echo switch.
class EchoRecordSeams : public RecordPathSeams {
public:
    EchoRecordSeams(EchoCanceller &canceller, device::DeviceLayer &layer)
        : m_canceller(canceller), m_layer(layer)
    {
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
};

} // namespace voxtrel
