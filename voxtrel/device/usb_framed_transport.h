#pragma once

#include "voxtrel/device/framed_transport.h"

namespace voxtrel::device {

// The second family through libusb-1.0. Its USB ids and endpoints are read
// from the environment when a box is looked for:
// VOXTREL_SECOND_FAMILY_VENDOR and VOXTREL_SECOND_FAMILY_PRODUCT (hex), and
// VOXTREL_SECOND_FAMILY_ENDPOINTS, the reply, data and write endpoints
// ("0x85,0x86,0x07"). Unset, it finds no box.
FramedTransport &UsbFramedTransport();

} // namespace voxtrel::device
