#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The 16-bit mono wave files of the sound-card peer.
std::optional<std::vector<int16_t>> ReadPcmWave(const std::string &path);
bool WritePcmWave(const std::string &path, const std::vector<int16_t> &samples);
