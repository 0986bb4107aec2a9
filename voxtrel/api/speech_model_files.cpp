/*
 * Reads a speech model file, capped at the model's maximum size, and passes its bytes to the model
 * parser; a failed read gives nothing.
 */
#include "voxtrel/api/speech_model_files.h"

#include <vector>

#include "voxtrel/support/regular_file.h"

namespace voxtrel {

std::optional<speech::SpeechModel> ReadSpeechModelFile(const std::string &path)
{
    const std::optional<std::string> file =
        ReadRegularFile(path.c_str(), static_cast<size_t>(speech::kModelFileMaxBytes));
    if (!file)
        return std::nullopt;
    return speech::SpeechModel::Read(std::vector<uint8_t>(file->begin(), file->end()));
}

} // namespace voxtrel
