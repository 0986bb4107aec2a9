/*
 * Checks PackageFileList, a sorted list of paths. add returns the index a new path took, or -1
 * when the same path in any letter case is listed already. sameNameAs finds a listed file of the
 * same name, and removeAt drops entries by index.
 */
#include "packora/package_file_list.h"

#include <gtest/gtest.h>

namespace {

using packora::PackageFileList;

TEST(PackageFileList, KeepsPathsSortedWhateverTheOrderOfAdding)
{
    PackageFileList list;
    // Each expected value is the insertion index: c.jpg goes in at 0, a.smil before it at 0, B.txt
    // between them at 1, and b.amr at 1 again because, ignoring case, "b.amr" sorts before
    // "B.txt".
    EXPECT_EQ(list.add(QStringLiteral("/m/c.jpg")), 0);
    EXPECT_EQ(list.add(QStringLiteral("/m/a.smil")), 0);
    EXPECT_EQ(list.add(QStringLiteral("/m/B.txt")), 1);
    EXPECT_EQ(list.add(QStringLiteral("/m/b.amr")), 1);
    const QStringList expected = {QStringLiteral("/m/a.smil"), QStringLiteral("/m/b.amr"),
                                  QStringLiteral("/m/B.txt"), QStringLiteral("/m/c.jpg")};
    EXPECT_EQ(list.paths(), expected);
}

TEST(PackageFileList, PathAlreadyListedInAnyLetterCaseIsNotAddedAgain)
{
    PackageFileList list;
    EXPECT_EQ(list.add(QStringLiteral("/m/Photo.JPG")), 0);
    EXPECT_EQ(list.add(QStringLiteral("/m/Photo.JPG")), -1);
    EXPECT_EQ(list.add(QStringLiteral("/M/photo.jpg")), -1);
    EXPECT_EQ(list.add(QStringLiteral("/m/Photo.JPG2")), 1);
    EXPECT_EQ(list.size(), 2);
}

TEST(PackageFileList, FileOfANameAlreadyListedIsNotAddedAndTheListedOneIsNamed)
{
    PackageFileList list;
    list.add(QStringLiteral("/a/pic.jpg"));
    struct Case {
        const char* path;
        const char* sameName;
    };
    // A match needs the same file name, ignoring case, in another place; the listed path itself
    // and a name that merely begins with the listed one give an empty string.
    const Case cases[] = {
        {"/a/pic.jpg", ""},  // the listed path itself
        {"/b/pic.jpg", "/a/pic.jpg"},
        {"/a/Pic.JPG", "/a/pic.jpg"},
        {"/b/pic.jpg.amr", ""},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(list.sameNameAs(QString::fromUtf8(testCase.path)),
                  QString::fromUtf8(testCase.sameName))
            << testCase.path;
    }
    EXPECT_EQ(list.add(QStringLiteral("/b/PIC.jpg")), -1);
    EXPECT_EQ(list.paths(), QStringList{QStringLiteral("/a/pic.jpg")});
}

TEST(PackageFileList, RemovesExactlyTheGivenEntries)
{
    PackageFileList list;
    for (const char* name : {"/a", "/b", "/c", "/d", "/e"}) {
        list.add(QString::fromLatin1(name));
    }
    list.removeAt({});
    EXPECT_EQ(list.size(), 5);

    // Any order, a repeat and an index out of range.
    list.removeAt({1, 4, 1, 3, 9, -1});
    // Indices name positions before any removal, so removing 1, 3 and 4 from five entries leaves
    // the first and the third; the repeat, 9 and -1 change nothing.
    EXPECT_EQ(list.paths(), (QStringList{QStringLiteral("/a"), QStringLiteral("/c")}));

    list.clear();
    EXPECT_EQ(list.size(), 0);
}

}  // namespace
