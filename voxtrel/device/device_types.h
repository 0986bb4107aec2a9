#pragma once

#include <cstdint>

namespace voxtrel {

// Device type codes: 1 is the first family; the second family's codes
// follow the model byte its box reports.
constexpr int32_t kFirstFamilyType = 1;
constexpr int32_t kSecondFamilyDefaultType = 2;

int32_t DeviceTypeFromModel(uint8_t model);
// The capability mask reported for a device type.
int32_t CapabilityMask(int32_t deviceType);

// Capability bits that the library tests itself.
constexpr int32_t kCapabilityMicrophone = 0x02;
constexpr int32_t kCapabilityRingPhone = 0x04;
constexpr int32_t kCapabilityEchoInBox = 0x100;

} // namespace voxtrel
