/*
 * Table tests for two lookups: the device type code for a model byte, and the capability bit mask
 * for a type code. Each table lists inputs with their expected outputs, and a failure names the
 * input through the streamed message.
 */
#include <gtest/gtest.h>

#include "voxtrel/device/device_types.h"

namespace {

using voxtrel::CapabilityMask;
using voxtrel::DeviceTypeFromModel;

TEST(DeviceTypes, ModelBytesGiveTheirTypeCodes)
{
    struct Case {
        int model;
        int type;
    };
    // In these samples, models 0, 99, 110, 114, 124, 126, 128 and 255 give type 2. The models 100,
    // 109, 115, 118, 119, 123 and 127 each give their own code.
    const Case cases[] = {{0, 2},     {99, 2},   {100, 3},  {109, 12}, {110, 2},
                          {114, 2},   {115, 21}, {118, 24}, {119, 31}, {123, 35},
                          {124, 2},   {126, 2},  {127, 255}, {128, 2}, {255, 2}};
    for (const Case &entry : cases)
        EXPECT_EQ(DeviceTypeFromModel(static_cast<uint8_t>(entry.model)), entry.type)
            << "model " << entry.model;
}

TEST(DeviceTypes, EveryTypeHasItsCapabilityMask)
{
    struct Case {
        int type;
        int mask;
    };
    // Types 31 to 34 carry bit 0x100 on top of their low byte. Type 255 shares 0xE0 with types 3,
    // 9 and 12.
    const Case cases[] = {{1, 0xE9},   {2, 0xE9},   {3, 0xE0},   {9, 0xE0},   {10, 0xEB},
                          {11, 0xED},  {12, 0xE0},  {21, 0xE9},  {22, 0xED},  {23, 0xEB},
                          {24, 0xE3},  {31, 0x1E9}, {32, 0x1ED}, {33, 0x1EB}, {34, 0x1E0},
                          {35, 0xED},  {255, 0xE0}};
    for (const Case &entry : cases)
        EXPECT_EQ(CapabilityMask(entry.type), entry.mask) << "type " << entry.type;
}

} // namespace
