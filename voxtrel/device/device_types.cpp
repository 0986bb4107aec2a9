/*
 * Maps a box's model byte to a device type code, and a device type code to its capability mask;
 * models and types outside the listed ranges fall back to defaults.
 */
#include "voxtrel/device/device_types.h"

namespace voxtrel {

int32_t DeviceTypeFromModel(uint8_t model)
{
    // Each range is shifted onto its own block of codes: model 103 gives 103 - 100 + 3 = 6.
    if (model >= 100 && model <= 109)
        return model - 100 + 3;
    if (model >= 115 && model <= 118)
        return model - 115 + 21;
    if (model >= 119 && model <= 123)
        return model - 119 + 31;
    if (model == 127)
        return 255;
    return kSecondFamilyDefaultType;
}

int32_t CapabilityMask(int32_t deviceType)
{
    switch (deviceType) {
    case 1:
    case 2:
    case 21:
        return 0xE9;
    case 10:
    case 23:
        return 0xEB;
    case 11:
    case 22:
    case 35:
        return 0xED;
    case 24:
        return 0xE3;
    case 31:
        return 0x1E9;
    case 32:
        return 0x1ED;
    case 33:
        return 0x1EB;
    case 34:
        return 0x1E0;
    default:
        return 0xE0;
    }
}

} // namespace voxtrel
