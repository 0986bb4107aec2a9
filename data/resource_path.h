#pragma once

#include <QString>

// A read-only resource made by the build (zphone.tsv, wav/0.wav...): looked up in the
// share folder beside the program's folder, then in the build's share folder.
// Empty when it is in neither.
QString ReadOnlyResourcePath(const QString &relative);
