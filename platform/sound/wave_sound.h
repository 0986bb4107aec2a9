#pragma once

#include <QString>

#include <functional>

// Plays wave files through the machine's sound output, without waiting.
namespace sound {

// Starts playing the file and returns at once. A missing or unreadable file, or a machine
// without a sound device, plays nothing and says nothing; false when the sound did not start.
bool PlayWaveFile(const QString &fileName);

// What PlayWaveFile does instead of playing (tests); an empty player puts the real one back.
using WavePlayer = std::function<bool(const QString &fileName)>;
void SetWavePlayer(WavePlayer player);

} // namespace sound
