/*
 * Finds the executable's folder by reading the /proc/self/exe link and cutting after its last '/'.
 */
#include "voxtrel/platform/program_folder.h"

#include <climits>
#include <unistd.h>

namespace voxtrel::platform {

std::string HostProgramFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    std::string folder(path, static_cast<size_t>(length));
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // For example, "/usr/bin/app" gives "/usr/bin/".
    return folder.substr(0, slash + 1);
}

} // namespace voxtrel::platform
