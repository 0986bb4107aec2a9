#include "voxtrel/api/line_control.h"

#include "voxtrel/device/device_layer.h"

namespace voxtrel {

uint8_t LineControl::WriteControlA(uint8_t value)
{
    m_controlA.store(value);
    if (m_layer != nullptr)
        m_layer->WriteControl(value);
    return value;
}

} // namespace voxtrel
