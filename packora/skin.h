#pragma once

#include <QString>

namespace packora {

// The window's look, as a style sheet for the window and its children.
QString windowStyleSheet();

}  // namespace packora
