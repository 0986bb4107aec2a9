#pragma once

#include <QString>

// The main window's ten skins, as style sheets.
inline constexpr int SkinCount = 10;

QString SkinCaption(int index);
QString SkinStyleSheet(int index);
