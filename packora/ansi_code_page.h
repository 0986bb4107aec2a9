#pragma once

#include <QByteArray>
#include <QString>

namespace packora {

// The package names its files in the Chinese ANSI code page (936, GBK).
// A character the code page cannot hold becomes '?', as the Windows
// conversion does, so such a name does not come back unchanged.
QByteArray toAnsiCodePage(const QString& text);
QString fromAnsiCodePage(const QByteArray& bytes);

}  // namespace packora
