#include "voxtrel/audio/play_file_path.h"

#include <cstring>

#include "voxtrel/platform/program_folder.h"

namespace voxtrel::audio {

namespace {

// A root path, two backslashes, or a drive letter and colon: used as given.
bool Absolute(const std::string &path)
{
    return path[0] == '/' || path.rfind("\\\\", 0) == 0 || (path.size() > 2 && path[1] == ':');
}

} // namespace

std::string ResolvePlayFilePath(const char *path)
{
    if (path == nullptr)
        return std::string();
    const size_t length = strnlen(path, kMaximumPlayPath + 1);
    if (length == 0 || length > kMaximumPlayPath)
        return std::string();
    std::string given(path, length);
    if (Absolute(given))
        return given;
    return platform::HostProgramFolder() + given;
}

} // namespace voxtrel::audio
