#pragma once

#include <array>
#include <cstdint>

// The play and record handle of each channel: -1 for none, above 0 a handle of the box.
struct TChannelHandles {
    std::int32_t PlayHandle = -1;
    std::int32_t RecordHandle = -1;
};

// Channels 0 to 16; a box with more channels has the rest unmanaged.
inline constexpr int ChannelHandleCount = 17;
inline std::array<TChannelHandles, ChannelHandleCount> ChannelHandles;

inline bool HasChannelHandles(int channel)
{
    return channel >= 0 && channel < ChannelHandleCount;
}
