/*
 * Turns a caller's play path into the path to open: an absolute path is kept as it is, and a
 * relative one is placed under the host program's folder.
 */
#include "voxtrel/audio/play_file_path.h"

#include <cstring>

#include "voxtrel/platform/program_folder.h"

namespace voxtrel::audio {

bool AbsolutePlayPath(const std::string &path)
{
    return path.rfind('/', 0) == 0 || path.rfind("\\\\", 0) == 0 ||
           (path.size() > 2 && path[1] == ':');
}

std::string ResolvePlayFilePath(const char *path)
{
    if (path == nullptr)
        return std::string();
    // strnlen stops at 261, so a longer string is rejected without being read further.
    const size_t length = strnlen(path, kMaximumPlayPath + 1);
    if (length == 0 || length > kMaximumPlayPath)
        return std::string();
    std::string given(path, length);
    if (AbsolutePlayPath(given))
        return given;
    return platform::HostProgramFolder() + given;
}

} // namespace voxtrel::audio
