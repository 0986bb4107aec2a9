#pragma once

#include <QStringView>

#include <optional>

namespace excel {

// The number a text holds, as QString::toDouble reads it; nothing when it reads none. A
// number written the usual way (an optional minus, digits, a point and digits, an exponent)
// is read directly, to the same nearest double: the parsing behind toDouble takes most of the
// time of a sheet of numbers, read or written.
std::optional<double> NumberOf(QStringView text);

} // namespace excel
