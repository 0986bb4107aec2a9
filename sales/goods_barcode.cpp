/*
 * Renders goods bar codes into images through DrawEan13 and builds the automatic code. Each
 * picture is drawn into a fresh white image and copied out only when the drawing succeeds. The
 * print picture is derived from the large one.
 */
#include "sales/goods_barcode.h"

#include "sales/ean13.h"

#include <QPainter>

namespace {

// A white picture of that size with the symbol drawn in black at the scale.
bool drawSymbol(const QString &code, const QSize &size, int scale, QImage &picture)
{
    QImage drawn(size, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.setBrush(Qt::white);
    const bool drawnWhole = DrawEan13(code, painter, drawn.rect(), scale, Qt::black, Qt::white);
    painter.end();
    // On failure, the caller's image is left as it was.
    if (drawnWhole)
        picture = drawn;
    return drawnWhole;
}

} // namespace

QString AutomaticBarcodeCode(int lastGoodsId, const QString &countryPrefix,
                             const QString &companyCode)
{
    // The serial widens to 64 bits before adding 1 and is zero-padded to five digits. For example,
    // 41 gives "00042", and 123456 gives "123457".
    const QString serial = QStringLiteral("%1").arg(qint64(lastGoodsId) + 1, 5, 10, QChar(u'0'));
    return countryPrefix + companyCode + serial;
}

bool IsTwelveDigits(const QString &text)
{
    if (text.size() != 12)
        return false;
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            return false;
    }
    return true;
}

bool DrawSmallBarcode(const QString &code, QImage &picture)
{
    return drawSymbol(code, SmallBarcodeSize, 1, picture);
}

bool DrawGoodsBarcodePictures(const QString &code, const QString &barScale,
                              GoodsBarcodePictures &pictures)
{
    if (!DrawSmallBarcode(code, pictures.small))
        return false;
    const QString scaleText = barScale.trimmed();
    // Bar scale "2" gets a 230 × 100 picture, and any other text gets 482 × 73.
    const QSize largeSize = scaleText == QLatin1String("2") ? QSize(230, 100) : QSize(482, 73);
    // The scale is the text's integer; text that is not a number gives 0, which DrawEan13 raises
    // to 1.
    if (!drawSymbol(code, largeSize, scaleText.toInt(), pictures.large))
        return false;
    // Stretched without smoothing, so the bars stay black and white.
    pictures.print = pictures.large.scaled(PrintBarcodeSize, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
    return true;
}
