/*
 * Checks the import text reader: ReadImportText takes raw file bytes in any of five encodings and
 * returns the kept lines plus the refused or damaged ones, while SplitImportText does the same for
 * text that is already a QString. The first test compares the lines over every encoding, line
 * ending and trailing-end choice; the others check that lines holding a NUL or more than
 * MaxImportLineBytes bytes are dropped and listed by 1-based number, that undecodable bytes become
 * replacement characters counted by line, and that notes() words each case.
 */
#include "core/gbk_text.h"
#include "core/import_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Every encoding the imports read, written the way other programs write it.
QByteArray Encode(const QString &encoding, const QString &text)
{
    // Any name not matched here falls through to UTF-16 with a byte order mark, little-endian
    // unless the name is UTF-16BE.
    if (encoding == QLatin1String("UTF-8"))
        return text.toUtf8();
    if (encoding == QLatin1String("UTF-8 BOM"))
        return "\xEF\xBB\xBF" + text.toUtf8();
    // value_or turns text GBK cannot encode into empty bytes, which would then read as no lines
    // and fail the comparison.
    if (encoding == QLatin1String("GBK"))
        return EncodeGbk(text).value_or(QByteArray());
    return Utf16WithMark(text, encoding == QLatin1String("UTF-16BE"));
}

// The empty third line checks that a blank line inside the text is kept, not skipped.
const QStringList Lines = {QStringLiteral("姓名,手机"), QStringLiteral("张三,13800000001"),
                           QString(), QStringLiteral("李四,13800000002")};

TEST(ImportTextTest, EveryEncodingAndLineEndGivesTheSameLines)
{
    const QStringList encodings = {QStringLiteral("UTF-8"), QStringLiteral("UTF-8 BOM"),
                                   QStringLiteral("GBK"), QStringLiteral("UTF-16LE"),
                                   QStringLiteral("UTF-16BE")};
    for (const QString &encoding : encodings) {
        for (const QString &end : QStringList{QStringLiteral("\n"), QStringLiteral("\r\n"),
                                              QStringLiteral("\r")}) {
            // With and without a final line end: 5 encodings by 3 ends by 2 gives 30 cases, each
            // expected to give the same four lines, so a final end adds no empty line.
            for (const bool finalEnd : {true, false}) {
                // The trace shows the end's length (1 for \n or \r, 2 for \r\n) instead of the
                // control characters themselves.
                SCOPED_TRACE((encoding + u' ' + QString::number(end.size()) + u' '
                              + QString::number(finalEnd))
                                 .toStdString());
                const QString text = Lines.join(end) + (finalEnd ? end : QString());
                const ImportTextLines read = ReadImportText(Encode(encoding, text));
                EXPECT_EQ(read.lines, Lines);
                EXPECT_TRUE(read.notes().isEmpty());
                // SplitImportText takes a QString, so running it once per line ending, in the
                // UTF-8 round only, is enough.
                if (encoding == QLatin1String("UTF-8")) {
                    EXPECT_EQ(SplitImportText(text).lines, Lines);
                }
            }
        }
    }
    // Empty input and a byte order mark with nothing after it both give no lines.
    EXPECT_TRUE(ReadImportText(QByteArray()).lines.isEmpty());
    EXPECT_TRUE(ReadImportText("\xFF\xFE").lines.isEmpty());
}

TEST(ImportTextTest, LinesWithANulAreRefusedAndNamed)
{
    const QString text = QStringLiteral("李") + QChar(0) + QStringLiteral("四,1\n王五,2\n13800")
                         + QChar(0) + QStringLiteral("0002\n");
    for (const QByteArray &bytes : {text.toUtf8(), Utf16WithMark(text, false), Utf16WithMark(text, true)}) {
        const ImportTextLines read = ReadImportText(bytes);
        EXPECT_EQ(read.lines, QStringList{QStringLiteral("王五,2")});
        EXPECT_EQ(read.nulLines, (QList<int>{1, 3}));
        EXPECT_EQ(read.notes(), QStringList{QStringLiteral("第 1、3 行含有空字符（NUL），未导入。")});
    }
    EXPECT_EQ(SplitImportText(text).lines, QStringList{QStringLiteral("王五,2")});
    EXPECT_EQ(SplitImportText(text).nulLines, (QList<int>{1, 3}));
}

TEST(ImportTextTest, UndecodableBytesAreCountedByLine)
{
    const QString replaced(QChar::ReplacementCharacter);
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
        int undecodable;
    };
    const QByteArray gbk = *EncodeGbk(QStringLiteral("张三,1\n李四,2\n王五,3\n"));
    QByteArray brokenGbk = gbk;
    // Each GBK character here is two bytes, so "张三,1\n" fills bytes 0 to 6 with its comma at 4;
    // searching from 8 finds the comma at 11, and 0xFF lands right after 李四.
    brokenGbk.insert(brokenGbk.indexOf(',', 8), '\xFF');
    // In the UTF-8 case, inserting at byte 2 splits the three bytes of 张, and the appended lone E5
    // byte with a newline makes a fourth line that is one replacement character: two damaged
    // lines, count 2.
    const Case cases[] = {
        {"stray byte in UTF-8", QStringLiteral("张三,1\n李四,2\n王五,3\n").toUtf8().insert(2, '\xFF')
                                    + QByteArray("\xE5\n"),
         // The first line, "张" cut by the stray byte, is checked apart.
         {QString(), QStringLiteral("李四,2"), QStringLiteral("王五,3"), replaced},
         2},
        {"stray byte in GBK", brokenGbk,
         {QStringLiteral("张三,1"), QStringLiteral("李四") + replaced + QStringLiteral(",2"),
          QStringLiteral("王五,3")},
         1},
        {"lone surrogate in UTF-16",
         Utf16WithMark(QStringLiteral("张三,1\n") + QChar(0xD800) + QStringLiteral("四,2\n"), false) + "x",
         {QStringLiteral("张三,1"), replaced + QStringLiteral("四,2")}, 2},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const ImportTextLines read = ReadImportText(test.bytes);
        // The UTF-8 case's first line is checked loosely: only that a replacement character
        // appears and that ",1" survives, not how many replacements the cut gives.
        if (QByteArrayView(test.name).startsWith("stray byte in UTF-8")) {
            // The damaged first line: "张" cut in the middle of its bytes.
            ASSERT_EQ(read.lines.size(), 4);
            EXPECT_TRUE(read.lines[0].contains(QChar::ReplacementCharacter));
            EXPECT_TRUE(read.lines[0].endsWith(QStringLiteral(",1")));
            EXPECT_EQ(read.lines.mid(1), test.lines.mid(1));
        } else {
            EXPECT_EQ(read.lines, test.lines);
        }
        // undecodableLines is a count, unlike nulLines and longLines, which list line numbers.
        EXPECT_EQ(read.undecodableLines, test.undecodable);
        EXPECT_EQ(read.notes(),
                  QStringList{QStringLiteral("有 %1 行含有无法识别的字节（已替换为“%2”），请检查文件的编码。")
                                  .arg(test.undecodable)
                                  .arg(replaced)});
    }
}

TEST(ImportTextTest, OverlongLinesAreRefusedWithTheirNumbers)
{
    // MaxImportLineBytes commas make a line exactly at the limit; the note below shows the limit
    // as 65536.
    const QByteArray fields = QByteArray(MaxImportLineBytes, ',');
    const QByteArray text = "姓名,手机\n" + fields + "\n张三,1\n" + fields + ",\n" + fields + "\n";
    const ImportTextLines read = ReadImportText(text);
    // Exactly the limit is taken; one byte more is not.
    EXPECT_EQ(read.lines, (QStringList{QStringLiteral("姓名,手机"), QString::fromLatin1(fields),
                                       QStringLiteral("张三,1"), QString::fromLatin1(fields)}));
    EXPECT_EQ(read.longLines, QList<int>{4});
    EXPECT_EQ(read.notes(), QStringList{QStringLiteral("第 4 行太长（超过 65536 字节），未导入。")});

    // Each pasted line is the limit plus one character, so all 12 are too long.
    const QString many = QString(MaxImportLineBytes, u'1');
    QStringList pasted;
    for (int line = 0; line < 12; ++line)
        pasted << many + u'1';
    const ImportTextLines split = SplitImportText(pasted.join(u'\n'));
    EXPECT_TRUE(split.lines.isEmpty());
    EXPECT_EQ(split.longLines.size(), 12);
    // With 12 long lines the note lists the first 10 numbers and then gives the total.
    EXPECT_EQ(split.notes(),
              QStringList{QStringLiteral(
                  "第 1、2、3、4、5、6、7、8、9、10 等 12 行太长（超过 65536 字节），未导入。")});
    EXPECT_EQ(ReadImportText(Utf16WithMark(many + u'1', false)).longLines, QList<int>{1});
}

} // namespace
