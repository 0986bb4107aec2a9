#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The pictures of a goods bar code, each white with black bars.
struct GoodsBarcodePictures {
    // Below the bar-code field, at scale 1; a label of bar scale "1" prints it.
    QImage small;
    // At the bar scale: 482 x 73, or 230 x 100 for bar scale "2".
    QImage large;
    // The large picture stretched over 750 x 140; a label of bar scale "2" prints it.
    QImage print;
};

inline constexpr QSize SmallBarcodeSize(160, 64);
inline constexpr QSize PrintBarcodeSize(750, 140);

// The automatic bar code without its check digit: the country prefix, the company code and
// the serial (the last goods ID + 1, at least five digits, zero-filled).
QString AutomaticBarcodeCode(int lastGoodsId, const QString &countryPrefix,
                             const QString &companyCode);

// True for exactly 12 digits.
bool IsTwelveDigits(const QString &text);

// Draws the small picture from the code's first 12 characters. False (after the drawing's
// message) when the code is shorter.
bool DrawSmallBarcode(const QString &code, QImage &picture);

// Draws the three pictures from the code's first 12 characters at the bar scale (the
// setting's text). False (after the drawing's message) when the code is shorter.
bool DrawGoodsBarcodePictures(const QString &code, const QString &barScale,
                              GoodsBarcodePictures &pictures);
