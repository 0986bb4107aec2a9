#pragma once

#include <string>

namespace voxtrel::audio {

// The file of "name=value" lines that stands for the system's drivers32 key.
inline constexpr const char *kDrivers32Variable = "VOXTREL_DRIVERS32";
inline constexpr const char *kWaveDriverName = "ZwAuDrv";

// True when a value matches the driver's name: both lower-cased (A-Z only), the first
// min(lengths) characters equal and that minimum at least 4.
bool MatchesWaveDriver(const std::string &value);
// True when "wave" or "wave1".."wave9" of the text names the driver.
bool Drivers32NamesWaveDriver(const std::string &text);
// The same for the file the variable names; false without the variable or the file.
bool WaveDriverInstalled();

} // namespace voxtrel::audio
