/*
 * Checks the conversion between Qt text and the Chinese code page's bytes in both directions.
 * Known names and paths must convert exactly and back, empty stays empty, and characters the code
 * page cannot hold become '?'.
 */
#include "packora/ansi_code_page.h"

#include <gtest/gtest.h>

namespace {

struct CodePageCase {
    const char* utf8;
    QByteArray expected;
};

TEST(AnsiCodePage, ConvertsToTheChineseCodePageAndBack)
{
    // An empty name gives an empty byte array, and that converts back to empty text.
    const CodePageCase cases[] = {
        {"a.smil", QByteArray("a.smil")},
        {"图片.jpg", QByteArray("\xCD\xBC\xC6\xAC.jpg")},
        {"/home/用户/彩信/声音.amr", QByteArray("/home/\xD3\xC3\xBB\xA7/\xB2\xCA\xD0\xC5/"
                                             "\xC9\xF9\xD2\xF4.amr")},
        {"", QByteArray()},
    };
    for (const CodePageCase& testCase : cases) {
        const QString text = QString::fromUtf8(testCase.utf8);
        EXPECT_EQ(packora::toAnsiCodePage(text), testCase.expected) << testCase.utf8;
        EXPECT_EQ(packora::fromAnsiCodePage(testCase.expected), text) << testCase.utf8;
    }
}

TEST(AnsiCodePage, CharacterTheCodePageLacksBecomesOneQuestionMark)
{
    // A Thai letter and a character outside the basic plane.
    const QString text = QString::fromUtf8("a\u0E01b\U0001F600c");
    // The emoji is two UTF-16 units yet yields a single '?', so replacement goes by character, not
    // by unit.
    EXPECT_EQ(packora::toAnsiCodePage(text), QByteArray("a?b?c"));
    EXPECT_EQ(packora::fromAnsiCodePage(packora::toAnsiCodePage(text)), QStringLiteral("a?b?c"));
}

}  // namespace
