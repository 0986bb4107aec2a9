#pragma once

#include <cstddef>
#include <string>

namespace voxtrel::audio {

inline constexpr size_t kMaximumPlayPath = 260;

// A root path, two backslashes, or a drive letter and colon.
bool AbsolutePlayPath(const std::string &path);

// The path a play file is opened by: an absolute path as it is, any other under the host
// program's folder. Empty (nothing to open) for an empty path or one over 260 characters.
std::string ResolvePlayFilePath(const char *path);

} // namespace voxtrel::audio
