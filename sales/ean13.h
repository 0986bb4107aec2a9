#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

// EAN-13 bar codes of goods (ISO/IEC 15420).

// The check digit of 12 digits; empty when the text is not 12 digits.
QString Ean13CheckDigit(const QString &digits);
// The modules ("1" dark, "0" light) of the two halves of 13 digits with the centre guard
// between them: 89 modules, without the outer guards. Empty when the text is not 13 digits.
QString Ean13Modules(const QString &code);

// Draws the symbol of the first 12 characters and their check digit, digits under the
// bars, centred in rect at the given scale (1 or more), with the frame's outline in the
// background colour and filled with the painter's brush. A code shorter than 12
// characters shows "输入的不是12位数字！" and returns false: the caller stops. A non-digit
// draws nothing.
bool DrawEan13(const QString &code, QPainter &canvas, const QRect &rect, int scale,
               const QColor &barColour, const QColor &backgroundColour);
