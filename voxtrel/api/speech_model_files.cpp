#include "voxtrel/api/speech_model_files.h"

#include <fstream>
#include <vector>

namespace voxtrel {

std::optional<speech::SpeechModel> ReadSpeechModelFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    // One byte more than allowed tells an oversized file from a full one.
    std::vector<uint8_t> bytes(speech::kModelFileMaxBytes + 1);
    file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return speech::SpeechModel::Read(bytes);
}

} // namespace voxtrel
