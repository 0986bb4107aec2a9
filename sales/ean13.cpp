/*
 * Computes EAN-13 check digits and module patterns and paints the symbol with a QPainter.
 * DrawEan13 takes the first 12 digits and adds the check digit from Ean13CheckDigit. It wraps the
 * 89 modules from Ean13Modules in the outer guards "101", making 95. It then draws the 13 digits
 * and one rectangle, one scale wide, per module; guard modules reach further down than data
 * modules.
 */
#include "sales/ean13.h"

#include "platform/vcl/dialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <array>

namespace {

// These are the 12 data digits; the 13th is the check digit.
constexpr qsizetype DataLength = 12;
// The full symbol has 3 + 42 + 5 + 42 + 3 modules.
constexpr int ModuleCount = 95;

// The standard's digit sets A, B and C.
constexpr std::array<const char *, 10> SetA = {"0001101", "0011001", "0010011", "0111101",
                                               "0100011", "0110001", "0101111", "0111011",
                                               "0110111", "0001011"};
constexpr std::array<const char *, 10> SetB = {"0100111", "0110011", "0011011", "0100001",
                                               "0011101", "0111001", "0000101", "0010001",
                                               "0001001", "0010111"};
constexpr std::array<const char *, 10> SetC = {"1110010", "1100110", "1101100", "1000010",
                                               "1011100", "1001110", "1010000", "1000100",
                                               "1001000", "1110100"};
// Which set each left-hand digit takes ('A' or 'B'), chosen by the first digit.
constexpr std::array<const char *, 10> LeftParity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA",
                                                     "ABAABB", "ABBAAB", "ABBBAA", "ABABAB",
                                                     "ABABBA", "ABBABA"};

bool allDigits(const QString &text)
{
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            return false;
    }
    return true;
}

int digitAt(const QString &text, qsizetype index)
{
    // Callers check allDigits first, so the result is 0 to 9.
    return text.at(index).unicode() - u'0';
}

// Half of a value given twice, rounded to the nearest integer, halves to even.
int halfRoundedToEven(int twice)
{
    // For example, 17 halves to 8, which is even, so it stays 8. 51 halves to 25, which is odd
    // with a remainder, so it becomes 26.
    int half = twice / 2;
    if (twice % 2 != 0 && half % 2 != 0)
        ++half;
    return half;
}

bool isGuardModule(int module)
{
    // Modules are counted from 1: 1–3, 46–50 and 93–95 are the start, centre and end guards, which
    // are drawn longer.
    return module <= 3 || (module >= 46 && module <= 50) || module >= 93;
}

void addFontSubstitution()
{
    // The substitution is registered once per process, on the first drawing.
    static const bool added = [] {
        QFont::insertSubstitution(QStringLiteral("OCR-B 10 BT"), QStringLiteral("OCR B"));
        return true;
    }();
    Q_UNUSED(added);
}

} // namespace

QString Ean13CheckDigit(const QString &digits)
{
    if (digits.size() != DataLength || !allDigits(digits))
        return QString();
    int sum = 0;
    for (qsizetype index = 0; index < DataLength; ++index)
        sum += digitAt(digits, index) * (index % 2 == 0 ? 1 : 3);
    const int remainder = sum % 10;
    return QString::number(remainder == 0 ? 0 : 10 - remainder);
}

QString Ean13Modules(const QString &code)
{
    if (code.size() != DataLength + 1 || !allDigits(code))
        return QString();
    // The first digit is not drawn as bars; it only chooses the A/B pattern for digits 2 to 7.
    const char *parity = LeftParity[digitAt(code, 0)];
    QString modules;
    for (qsizetype index = 1; index <= 6; ++index) {
        const auto &set = parity[index - 1] == 'A' ? SetA : SetB;
        modules += QLatin1String(set[digitAt(code, index)]);
    }
    // This is the centre guard.
    modules += QLatin1String("01010");
    for (qsizetype index = 7; index <= 12; ++index)
        modules += QLatin1String(SetC[digitAt(code, index)]);
    return modules;
}

bool DrawEan13(const QString &code, QPainter &canvas, const QRect &rect, int scale,
               const QColor &barColour, const QColor &backgroundColour)
{
    const QString digits = code.left(DataLength);
    if (digits.size() < DataLength) {
        vcl::ShowMessage(QStringLiteral("输入的不是12位数字！"));
        return false;
    }
    // Twelve characters that are not all digits draw nothing, yet true is returned.
    if (!allDigits(digits))
        return true;
    scale = qMax(1, scale);
    const QString data = digits + Ean13CheckDigit(digits);
    const QString modules = QStringLiteral("101") + Ean13Modules(data) + QStringLiteral("101");

    canvas.save();
    canvas.setPen(backgroundColour);
    // The outline is drawn in the background colour, and the painter's brush fills the inside.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));

    // Measured from the canvas origin, as the label layouts expect.
    const int x0 = static_cast<qint16>(rect.width() / 2 - 56 * scale);
    const int y0 = static_cast<qint16>(rect.height() / 2 - 25 * scale);
    const int height = 50 * scale;

    addFontSubstitution();
    QFont font(QStringLiteral("OCR-B 10 BT"));
    font.setBold(true);
    font.setPointSize(6 * scale);
    canvas.setFont(font);
    canvas.setPen(barColour);
    // The digits sit 17 units up from the symbol's bottom, with the half rounded to even. For
    // example, scale 1 gives digitTop = y0 + 50 − 8.
    const int digitTop = y0 + height - halfRoundedToEven(17 * scale);
    const int baseline = digitTop + canvas.fontMetrics().ascent();
    // Digit 1 sits left of the bars at 4 units. Digits 2–7 go under the left half at 7·position −
    // 1, so position 2 is at 13. Digits 8–13 go past the centre guard at 7·position + 4.
    for (int position = 1; position <= DataLength + 1; ++position) {
        int x = x0 + 4 * scale;
        if (position >= 2 && position <= 7)
            x = x0 + scale * (7 * position - 1);
        else if (position >= 8)
            x = x0 + scale * (7 * position + 4);
        canvas.drawText(QPoint(x, baseline), data.at(position - 1));
    }

    const int barTop = y0 + 5 * scale;
    for (int module = 1; module <= ModuleCount; ++module) {
        const QColor &colour = modules.at(module - 1) == u'1' ? barColour : backgroundColour;
        // Guard modules stop 5 units above the bottom and the others 9, so guards reach 4 units
        // into the digit band.
        const int barBottom = y0 + height - (isGuardModule(module) ? 5 : 9) * scale;
        // Module m starts m + 8 units from x0, so modules 1 to 95 cover units 9 to 103.
        canvas.fillRect(QRect(x0 + scale * (module + 8), barTop, scale, barBottom - barTop),
                        colour);
    }
    canvas.restore();
    return true;
}
