#include "app/tree_filling.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "tests/support/database_fixture.h"

#include <QTreeWidget>

using PhrasesHolidaysTest = DatabaseFixture;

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

TEST_F(PhrasesHolidaysTest, HolidayNamesOfADayAreJoinedWithoutLeadingMark)
{
    m_module->OpenDatabases();
    QString names;
    m_module->GetHolidayNames(names, QDate(2027, 1, 1));
    EXPECT_EQ(names, QStringLiteral("元旦、春节"));
    QString none;
    m_module->GetHolidayNames(none, QDate(2027, 1, 2));
    EXPECT_TRUE(none.isEmpty());
}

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
    EXPECT_EQ(m_module->SearchPhrases(QStringLiteral("@常用短语@促"), QStringLiteral("_")), 0);
    const int everyPhrase = m_module->SearchPhrases(QStringLiteral("@常用短语"), QString());
    EXPECT_EQ(everyPhrase, m_module->qryPharse.recordCount());
    EXPECT_EQ(everyPhrase, 5);
}

TEST_F(PhrasesHolidaysTest, PhraseCategoriesFillTheTreeWithoutTheirPrefix)
{
    m_module->OpenDatabases();
    EXPECT_FALSE(m_module->IsNewPhraseCategory(QStringLiteral("@节日祝福")));
    EXPECT_TRUE(m_module->IsNewPhraseCategory(QStringLiteral("@新分类")));

    FillTree(nullptr, m_module->LoadPhraseTypeTree());
    QTreeWidget tree;
    FillTree(&tree, m_module->LoadPhraseTypeTree());
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("常用短语"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("节日祝福"));
    EXPECT_EQ(root->child(0)->data(0, TreeImageIndexRole).toInt(), 1);
}
