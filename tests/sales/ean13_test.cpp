#include "tests/support/hang_guard.h"
#include "tests/support/home_fixture.h"

#include "sales/ean13.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <array>

namespace {

const QSize ImageSize(400, 200);

// A white picture with the code drawn in its middle; the result of DrawEan13 in drawn.
QImage drawnCode(const QString &code, int scale, bool *drawn = nullptr)
{
    QImage image(ImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool result = DrawEan13(code, painter, image.rect(), scale, Qt::black, Qt::white);
    if (drawn)
        *drawn = result;
    return image;
}

bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

// The codes that zbarimg reads from the pictures, one per picture.
QStringList decoded(const QStringList &pictures)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--raw"), QStringLiteral("-q")}
                                              + pictures);
    if (!zbar.waitForFinished(HangGuardMilliseconds))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Lengths of the dark and light runs along one row, from the first dark pixel on.
std::vector<int> runsAlongRow(const QImage &image, int y)
{
    std::vector<int> runs;
    bool dark = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool pixelDark = qGray(image.pixel(x, y)) < 128;
        if (runs.empty() && !pixelDark)
            continue;
        if (runs.empty() || pixelDark != dark) {
            runs.push_back(0);
            dark = pixelDark;
        }
        ++runs.back();
    }
    if (!runs.empty() && !dark)
        runs.pop_back();
    return runs;
}

// Number of rows in which the column has dark pixels.
int darkHeight(const QImage &image, int x)
{
    int height = 0;
    for (int y = 0; y < image.height(); ++y)
        height += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return height;
}

// The rows between which the region holds dark pixels: its ink height.
int inkHeight(const QImage &image, const QRect &region)
{
    int top = -1;
    int bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

class Ean13Test : public HomeFixture {};

TEST_F(Ean13Test, CheckDigitsOfGoodsCodes)
{
    struct Case {
        QString digits;
        QString check;
    };
    for (const Case &test : {Case{"690000100001", "3"}, Case{"690000100002", "0"},
                             Case{"699000100006", "9"}, Case{"69000010000", ""},
                             Case{"69000010000A", ""}}) {
        SCOPED_TRACE(test.digits.toStdString());
        EXPECT_EQ(Ean13CheckDigit(test.digits), test.check);
    }
}

TEST_F(Ean13Test, DrawnCodesReadBackAsTheSameDigits)
{
    // Every first digit selects another parity of the left half.
    QStringList pictures;
    QStringList expected;
    for (int first = 0; first <= 9; ++first) {
        const QString digits = QString::number(first) + QStringLiteral("90000100001");
        expected.append(digits + Ean13CheckDigit(digits));
        pictures.append(homePath(QStringLiteral("code%1.png").arg(first)));
        ASSERT_TRUE(drawnCode(digits, 2).save(pictures.last()));
    }
    // A 13-digit input loses its own last digit for the computed one.
    expected.append(QStringLiteral("6900001000013"));
    pictures.append(homePath(QStringLiteral("thirteen.png")));
    ASSERT_TRUE(drawnCode(QStringLiteral("6900001000019"), 2).save(pictures.last()));

    EXPECT_EQ(decoded(pictures), expected);
    EXPECT_EQ(m_dialogs.texts(), QStringList());
}

TEST_F(Ean13Test, ModulesOfTheTwoHalves)
{
    const QString modules = Ean13Modules(QStringLiteral("6900001000013"));
    ASSERT_EQ(modules.size(), 89);
    // First digit 6 gives the left half the sets A B B B A A; 9 in set A is 0001011.
    EXPECT_EQ(modules.left(7), QStringLiteral("0001011"));
    EXPECT_EQ(modules.mid(7, 7), QStringLiteral("0100111"));
    EXPECT_EQ(modules.mid(42, 5), QStringLiteral("01010"));
    EXPECT_EQ(modules.right(7), QStringLiteral("1000010"));
    EXPECT_EQ(Ean13Modules(QStringLiteral("690000100001")), QString());
}

TEST_F(Ean13Test, ShortCodesStopTheCallerAndLettersDrawNothing)
{
    bool drawn = true;
    EXPECT_TRUE(isBlank(drawnCode(QStringLiteral("69000010000"), 1, &drawn)));
    EXPECT_FALSE(drawn);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("输入的不是12位数字！")});

    m_dialogs.clear();
    EXPECT_TRUE(isBlank(drawnCode(QStringLiteral("69000010000A"), 1, &drawn)));
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(m_dialogs.texts().isEmpty());
}

TEST_F(Ean13Test, ScaleTwoDoublesBarsHeightAndDigits)
{
    const QString code = QStringLiteral("690000100001");
    const QImage single = drawnCode(code, 1);
    const QImage twice = drawnCode(code, 2);
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("OCR-B 10 BT"))).family(), QStringLiteral("OCR B"));

    // Origin: x0 = 200 - 56 s, y0 = 100 - 25 s; the first bar is module 1 at x0 + 9 s.
    const auto x0 = [](int scale) { return 200 - 56 * scale; };
    const auto y0 = [](int scale) { return 100 - 25 * scale; };
    std::vector<int> doubled = runsAlongRow(single, y0(1) + 20);
    for (int &run : doubled)
        run *= 2;
    EXPECT_EQ(doubled.size(), 59u);
    EXPECT_EQ(runsAlongRow(twice, y0(2) + 40), doubled);

    // Guard bars are 40 s tall, the right half's bars 36 s; its digits lie below them.
    std::array<int, 3> digitHeights{};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage &image = scale == 1 ? single : twice;
        EXPECT_EQ(darkHeight(image, x0(scale) + 9 * scale), 40 * scale);
        const int left = x0(scale) + 59 * scale;
        const int barsEnd = y0(scale) + 41 * scale;
        EXPECT_EQ(inkHeight(image, QRect(left, 0, 41 * scale, barsEnd)), 36 * scale);
        digitHeights[scale] = inkHeight(image, QRect(left, barsEnd, 41 * scale, 20 * scale));
    }
    EXPECT_GT(digitHeights[1], 4);
    EXPECT_NEAR(digitHeights[2], 2 * digitHeights[1], 1);
}
