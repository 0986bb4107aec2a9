/*
 * Tests the module's holiday and phrase queries against the fixture's seeded databases. The
 * holiday filters return the number of tblHoliday rows left, with 0 or an empty type meaning no
 * filter. GetHolidayNames is checked on calendar, lunar, leap-month and out-of-table dates.
 * SearchPhrases is checked with a directory prefix and literal text, and LoadPhraseTypeTree and
 * FillTree with the category tree.
 */
#include "app/tree_filling.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "tests/support/database_fixture.h"

#include <QTreeWidget>

using PhrasesHolidaysTest = DatabaseFixture;

// The counts of 3 for December and 5 for 西方 come from the seeded holiday data. The quote-laden
// type matches no row, not every row.
TEST_F(PhrasesHolidaysTest, HolidayFiltersCountTheRowsLeft)
{
    m_module->OpenDatabases();
    const int all = m_module->tblHoliday.recordCount();
    ASSERT_GT(all, 0);
    EXPECT_EQ(m_module->FilterHolidaysByMonth(12), 3);
    EXPECT_EQ(m_module->tblHoliday.recordCount(), 3);
    EXPECT_EQ(m_module->FilterHolidaysByMonth(0), all);
    EXPECT_EQ(m_module->FilterHolidaysByType(QStringLiteral("西方")), 5);
    EXPECT_EQ(m_module->FilterHolidaysByType(QStringLiteral("' OR 1=1 --")), 0);
    EXPECT_EQ(m_module->FilterHolidaysByType(QString()), all);
}

// Each date must give exactly the listed names, or an empty string when it has no holiday.
TEST_F(PhrasesHolidaysTest, HolidayNamesOfADayAreJoinedWithoutLeadingMark)
{
    m_module->OpenDatabases();
    // Lunar holidays fall on their lunar day, the others on the calendar date.
    struct HolidayCase {
        QDate date;
        const char16_t *names;
    };
    const HolidayCase cases[] = {
        {QDate(2027, 1, 1), u"元旦"},
        {QDate(2026, 1, 1), u"元旦"},
        {QDate(2026, 2, 17), u"春节"},
        {QDate(2026, 3, 3), u"元宵节"},
        {QDate(2026, 9, 25), u"中秋节"},
        {QDate(2027, 1, 2), u""},
        // The fifth day of the leap sixth month of 2025 is no lunar holiday.
        {QDate(2025, 7, 29), u""},
        // Outside the lunar table only the calendar holidays remain.
        {QDate(2060, 10, 1), u"国庆节"},
    };
    for (const HolidayCase &item : cases) {
        // Tags each failure with its ISO date, since all cases share one loop.
        SCOPED_TRACE(item.date.toString(Qt::ISODate).toStdString());
        QString names;
        m_module->GetHolidayNames(names, item.date);
        EXPECT_EQ(names, QString::fromUtf16(item.names));
    }
    // A leap month's day matches no lunar holiday even with its month and day.
    RunStatement(m_module->connHoliday.database(),
                 QStringLiteral("INSERT INTO FeastDay (FeastName, feastType, FeastMonth, FeastDate) "
                                "VALUES ('测试节', '阴历', 6, 5)"));
    QString leap;
    m_module->GetHolidayNames(leap, QDate(2025, 7, 29));
    EXPECT_TRUE(leap.isEmpty());
    QString regular;
    m_module->GetHolidayNames(regular, QDate(2025, 6, 29));
    EXPECT_EQ(regular, QStringLiteral("测试节"));
}

// SearchPhrases returns the row count, which also equals qryPharse.recordCount. Empty text returns
// every phrase under the directory, and "100%" finds only the phrase that contains those exact
// characters.
TEST_F(PhrasesHolidaysTest, PhraseSearchTakesTextsLiterally)
{
    m_module->OpenDatabases();
    RunStatement(m_module->connMsgLib.database(),
                 QStringLiteral("INSERT INTO msgc (DirInfo, conn) VALUES (?, ?), (?, ?)"),
                 {QStringLiteral("@常用短语@促销"), QStringLiteral("全场8折，满100%返现"),
                  QStringLiteral("@常用短语@促销"), QStringLiteral("全场8折")});
    EXPECT_EQ(m_module->SearchPhrases(QStringLiteral("@常用短语@促销"), QString()), 2);
    EXPECT_EQ(m_module->SearchPhrases(QStringLiteral("@常用短语@促销"), QStringLiteral("100%")),
              1);
    // "_" is taken literally, so no phrase matches. Under "@常用短语" the two inserted phrases and the
    // seeded ones total 5.
    EXPECT_EQ(m_module->SearchPhrases(QStringLiteral("@常用短语@促"), QStringLiteral("_")), 0);
    const int everyPhrase = m_module->SearchPhrases(QStringLiteral("@常用短语"), QString());
    EXPECT_EQ(everyPhrase, m_module->qryPharse.recordCount());
    EXPECT_EQ(everyPhrase, 5);
}

// @节日祝福 already exists as a category, and @新分类 does not.
TEST_F(PhrasesHolidaysTest, PhraseCategoriesFillTheTreeWithoutTheirPrefix)
{
    m_module->OpenDatabases();
    EXPECT_FALSE(m_module->IsNewPhraseCategory(QStringLiteral("@节日祝福")));
    EXPECT_TRUE(m_module->IsNewPhraseCategory(QStringLiteral("@新分类")));

    // FillTree accepts a null tree.
    FillTree(nullptr, m_module->LoadPhraseTypeTree());
    QTreeWidget tree;
    // The single root shows 常用短语 without its leading @, starts expanded and has three children.
    // The first child carries image index 1 under TreeImageIndexRole.
    FillTree(&tree, m_module->LoadPhraseTypeTree());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("常用短语"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("节日祝福"));
    EXPECT_EQ(root->child(0)->data(0, TreeImageIndexRole).toInt(), 1);
}
