#pragma once

#include <string>

namespace voxtrel::platform {

// The folder of the host program's executable, with a trailing '/';
// empty when it cannot be found.
std::string HostProgramFolder();

} // namespace voxtrel::platform
