#pragma once

#include <optional>
#include <string>

#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel {

// The speech model files in "Bin/" under the host program's folder.
inline constexpr const char *kFirstSpeechModelFile = "Bin/M_Rom.bin";
inline constexpr const char *kSecondSpeechModelFile = "Bin/F_Rom.bin";

// The checked model in a file; nothing when it is missing, longer than a model file may
// be or breaks the layout.
std::optional<speech::SpeechModel> ReadSpeechModelFile(const std::string &path);

} // namespace voxtrel
