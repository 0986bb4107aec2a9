/*
 * Checks how SMS text is measured and split against a part size of 70, and 67 for the cost. Each
 * placeholder counts a fixed width whatever its text, and content plus signature gives the total,
 * which fixes the part size and count. The split lists give each part's text and length, and the
 * cost per number is counted from a length sum. Each case is a worked number, so a change in any
 * counting rule shows up here as a changed count.
 */
#include "messaging/sms_page/sms_text_parts.h"

#include <gtest/gtest.h>

namespace {

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

TEST(PlaceholderWidthTest, EachKindHasItsAssumedLength)
{
    // A width does not follow the placeholder's own length: "<%联系人.姓名%>" is 10 characters but
    // counts 6, and a "<%" that is never closed also counts 6.
    const std::pair<const char16_t *, int> cases[] = {
        {u"<%联系人.姓名%>", 6}, {u"<%联系人.姓%>", 5},    {u"<%联系人.名%>", 5},
        {u"<%联系人.职位%>", 6}, {u"<%联系人.积分%>", 6},  {u"<%自定义.爱好%>", 15},
        {u"<%自定义.联系人.姓%>", 15}, {u"<%anything", 6},
    };
    for (const auto &[placeholder, width] : cases)
        EXPECT_EQ(PlaceholderWidth(QString::fromUtf16(placeholder)), width)
            << QString::fromUtf16(placeholder).toStdString();
}

TEST(ExtractPlaceholdersTest, ListsEveryPlaceholderAndAnOpenOneToTheEnd)
{
    EXPECT_EQ(ExtractPlaceholders(QStringLiteral("您好<%联系人.姓%>先生，积分<%自定义.爱好%>。")),
              (QStringList{QStringLiteral("<%联系人.姓%>"), QStringLiteral("<%自定义.爱好%>")}));
    // An unclosed "<%" runs to the end of the text. A "%>" that comes before any "<%" opens
    // nothing, as the third case shows.
    EXPECT_EQ(ExtractPlaceholders(QStringLiteral("ab<%cd")), QStringList{QStringLiteral("<%cd")});
    EXPECT_TRUE(ExtractPlaceholders(QStringLiteral("a%>b<c")).isEmpty());
}

struct CounterCase {
    const char *what;
    QString text;
    QString signature;
    int content;
    int signatureLength;
    int total;
    int partSize;
    int partCount;
    QList<int> partLengths;
};

TEST(SmsLengthInfoTest, CountersOfTheTable)
{
    const QString han = QStringLiteral("好");
    // Traced: 65 characters plus the signature's 5 fill a part of 70 exactly, and one more
    // character gives {70, 1}. Plain ASCII without a signature gets a part of 140, but a
    // placeholder in it brings the size back to 70, with "Hi " 3 + 5 = 8.
    const CounterCase cases[] = {
        {"70 with the signature", repeated(han, 65), QStringLiteral("测试店"), 65, 5, 70, 70, 1,
         {70}},
        {"71 with the signature", repeated(han, 66), QStringLiteral("测试店"), 66, 5, 71, 70, 2,
         {70, 1}},
        {"ASCII, no signature: 2 x P", repeated(QStringLiteral("a"), 140), QString(), 140, 0, 140,
         140, 1, {140}},
        {"ASCII, no signature, one over", repeated(QStringLiteral("a"), 141), QString(), 141, 0,
         141, 140, 2, {140, 1}},
        {"ASCII with a placeholder: P", QStringLiteral("Hi <%联系人.姓%>"), QString(), 8, 0, 8,
         70, 1, {8}},
        {"family name", QStringLiteral("您好<%联系人.姓%>"), QStringLiteral("测试店"), 7, 5, 12,
         70, 1, {12}},
        {"custom field", QStringLiteral("<%自定义.爱好%>"), QStringLiteral("测试店"), 15, 5, 20,
         70, 1, {20}},
        // The "<" of an open placeholder is dropped and it counts 6; the rest reads as text.
        {"open placeholder", QStringLiteral("ab<%cd"), QString(), 8, 0, 8, 70, 1, {11}},
        {"empty", QString(), QString(), 0, 0, 0, 140, 0, {}},
    };
    for (const CounterCase &example : cases) {
        const SmsLengthInfo info = ComputeSmsLengthInfo(example.text, example.signature, 70);
        EXPECT_EQ(info.contentLength, example.content) << example.what;
        EXPECT_EQ(info.signatureLength, example.signatureLength) << example.what;
        EXPECT_EQ(info.totalLength, example.total) << example.what;
        EXPECT_EQ(info.partSize, example.partSize) << example.what;
        EXPECT_EQ(info.partCount, example.partCount) << example.what;
        EXPECT_EQ(info.parts.lengths, example.partLengths) << example.what;
        // This only checks that some text survives the split whenever there was input. The "<" is
        // removed before comparing because an open placeholder's "<" is dropped.
        EXPECT_EQ(info.parts.texts.join(QString()).remove(u'<').isEmpty(),
                  example.text.isEmpty())
            << example.what;
    }
}

TEST(SplitIntoPartsTest, PlaceholderAcrossABoundaryIsCutAndItsTailStartsTheNextPart)
{
    const QString han = QStringLiteral("好");
    // 67 characters plus the first 3 of "<%联系人.姓名%>" fill 70. The placeholder counts 6, so its
    // last 6 − 3 = 3 characters "名%>" begin the next part, which has length 4 with "好".
    const SmsParts name = SplitIntoParts(repeated(han, 67) + QStringLiteral("<%联系人.姓名%>好"), 70);
    EXPECT_EQ(name.texts, (QStringList{repeated(han, 67) + QStringLiteral("<%联"),
                                       QStringLiteral("名%>好")}));
    EXPECT_EQ(name.lengths, (QList<int>{70, 4}));

    // A custom field wider than its text: the whole text begins the next part.
    const SmsParts custom = SplitIntoParts(repeated(han, 65) + QStringLiteral("<%自定义.爱好%>"), 70);
    EXPECT_EQ(custom.texts, (QStringList{repeated(han, 65) + QStringLiteral("<%自定义"),
                                         QStringLiteral("<%自定义.爱好%>")}));
    // The custom field counts 15 and its first 5 characters went into the first part. The
    // remaining 10 cover all 10 characters of its text.
    EXPECT_EQ(custom.lengths, (QList<int>{70, 10}));
}

TEST(SplitIntoPartsTest, ListsGrowPastThePartCountWhenAnOpenPlaceholderIsSplit)
{
    const QString han = QStringLiteral("好");
    // The lists count 60, plus 6 for the open placeholder, plus 9 for "%" and the eight characters
    // after it, plus 5 for the signature, which makes 80, split as 70 and 10. partCount still
    // reports 1.
    const SmsLengthInfo info = ComputeSmsLengthInfo(
        repeated(han, 60) + QStringLiteral("<%") + repeated(han, 8), QStringLiteral("测试店"), 70);
    EXPECT_EQ(info.partCount, 1);
    EXPECT_EQ(info.parts.texts.size(), 2);
    EXPECT_EQ(info.parts.lengths, (QList<int>{70, 10}));
    EXPECT_EQ(info.parts.lengthSum(), 80);
}

TEST(SmsCostTest, PartsChargedPerNumber)
{
    struct Case {
        int lengthSum;
        const char16_t *signature;
        int parts;
    };
    // Part sizes 70 and 67 from the account; the signature "测试店" adds 5.
    const Case cases[] = {
        {70, u"测试店", 1}, {75, u"测试店", 1}, {76, u"测试店", 2}, {137, u"测试店", 2}, {144, u"测试店", 3},
        {145, u"测试店", 3}, {70, u"", 1},     {71, u"", 2},      {140, u"", 3},
        {0, u"测试店", 0},
    };
    // With the signature, 75 still fits one part and 137 fits two, while 144 needs three. Without
    // it, 71 already needs two and 140 needs three, since two parts of 67 hold only 134.
    for (const Case &example : cases)
        EXPECT_EQ(SmsCostPerNumber(example.lengthSum, QString::fromUtf16(example.signature), 70,
                                   67),
                  example.parts)
            << example.lengthSum << " " << QString::fromUtf16(example.signature).toStdString();
}

} // namespace
