#pragma once

#include <QString>

namespace packora {

// Why a file operation failed, in words a shopkeeper reads: the reason of an errno value.
QString systemErrorText(int error);

}  // namespace packora
