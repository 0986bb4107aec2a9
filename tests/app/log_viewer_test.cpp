/*
 * Tests TFsyslog against syslog rows added directly. The period chooser fills both date pickers,
 * the query selects entries by whole days in a half-open range, the content filter matches
 * literally, and export writes an xlsx file along with a log line. addEntry writes an operator, a
 * text and a time. shownTexts reads cznr from each dataset record in order. choose picks a period
 * by its caption. m_clock fixes the current time, so each test sets it before building the viewer
 * or choosing a period.
 */
#include "app/TFsyslog.h"
#include "data/dataset.h"
#include "tests/app/operators_fixture.h"
#include "tests/support/xlsx_contents.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

class LogViewerTest : public OperatorsFixture {
protected:
    // The default operator is the one whose entries the viewer's first load keeps. An entry given
    // another name, such as 甲 below, only appears after a query.
    void addEntry(const QString &when, const QString &text,
                  const QString &operatorName = QStringLiteral("系统管理员"))
    {
        InsertRow(m_module->connClient.database(), QStringLiteral("syslog"),
                  {{QStringLiteral("czy"), operatorName},
                   {QStringLiteral("cznr"), text},
                   {QStringLiteral("eventdate"), when}});
    }
    QStringList shownTexts(TFsyslog &viewer)
    {
        QStringList texts;
        for (int row = 0; row < viewer.dataset().recordCount(); ++row)
            texts.append(viewer.dataset().value(row, QStringLiteral("cznr")).toString());
        return texts;
    }
    void choose(TFsyslog &viewer, const QString &item)
    {
        // findText returns -1 for an unknown caption, and that index clears the selection.
        viewer.ComboBox2->setCurrentIndex(viewer.ComboBox2->findText(item));
    }
};

TEST_F(LogViewerTest, StartsOnTodaysEntriesOfTheOperatorAndQueriesEveryOperatorsDay)
{
    m_clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    addEntry(QStringLiteral("2026-03-14 23:59:59"), QStringLiteral("昨天"));
    addEntry(QStringLiteral("2026-03-15 00:00:00"), QStringLiteral("今天零点"));
    addEntry(QStringLiteral("2026-03-15 12:00:00"), QStringLiteral("别人的"), QStringLiteral("甲"));
    addEntry(QStringLiteral("2026-03-15 23:59:59"), QStringLiteral("今天最后"));
    addEntry(QStringLiteral("2026-03-16 00:00:00"), QStringLiteral("明天零点"));

    // The viewer is built after the clock is set, because at construction it picks 今天 and that
    // day's dates and lists the matching entries straight away.
    TFsyslog viewer;
    EXPECT_EQ(viewer.ComboBox2->currentText(), QStringLiteral("今天"));
    EXPECT_EQ(viewer.DateTimePicker1->date(), QDate(2026, 3, 15));
    EXPECT_EQ(viewer.DateTimePicker2->date(), QDate(2026, 3, 15));
    // Of the five entries, the last second of the day before and the next day's midnight fall
    // outside the day. 甲's noon entry is not listed yet either.
    EXPECT_EQ(shownTexts(viewer),
              (QStringList{QStringLiteral("今天零点"), QStringLiteral("今天最后")}));

    // Half-open: the next day's midnight belongs to the next day.
    viewer.btnQuery->click();
    // The query adds 甲's noon entry between the two others, in time order.
    EXPECT_EQ(shownTexts(viewer), (QStringList{QStringLiteral("今天零点"), QStringLiteral("别人的"),
                                               QStringLiteral("今天最后")}));
}

TEST_F(LogViewerTest, PeriodsCoverWholeMonthsAndYearsAroundTheirEnds)
{
    addEntry(QStringLiteral("2024-01-31 23:59:59"), QStringLiteral("一月底"));
    addEntry(QStringLiteral("2024-02-01 00:00:00"), QStringLiteral("二月初"));
    addEntry(QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("闰日末"));
    addEntry(QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("三月初"));
    addEntry(QStringLiteral("2023-12-31 23:59:59"), QStringLiteral("前年末"));
    // The clock stands one second after midnight on the first day of the month that follows a leap
    // February, so 上月 must end on day 29.
    m_clock.set(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)));
    TFsyslog viewer;

    const struct {
        QString item;
        QDate from;
        QDate to;
        QStringList rows;
    } cases[] = {
        {QStringLiteral("上月"), QDate(2024, 2, 1), QDate(2024, 2, 29),
         {QStringLiteral("二月初"), QStringLiteral("闰日末")}},
        {QStringLiteral("本月"), QDate(2024, 3, 1), QDate(2024, 3, 31), {QStringLiteral("三月初")}},
        {QStringLiteral("今年"), QDate(2024, 1, 1), QDate(2024, 12, 31),
         {QStringLiteral("一月底"), QStringLiteral("二月初"), QStringLiteral("闰日末"),
          QStringLiteral("三月初")}},
        {QStringLiteral("去年"), QDate(2023, 1, 1), QDate(2023, 12, 31), {QStringLiteral("前年末")}},
        {QStringLiteral("今天"), QDate(2024, 3, 1), QDate(2024, 3, 1), {QStringLiteral("三月初")}},
    };
    // Each period is checked on its dates and then on the rows it queries. 前年末 falls only in 去年
    // and 一月底 only in 今年, which shows that each range stops at the last second of its year.
    for (const auto &example : cases) {
        choose(viewer, example.item);
        EXPECT_EQ(viewer.DateTimePicker1->date(), example.from) << example.item.toStdString();
        EXPECT_EQ(viewer.DateTimePicker2->date(), example.to) << example.item.toStdString();
        viewer.btnQuery->click();
        EXPECT_EQ(shownTexts(viewer), example.rows) << example.item.toStdString();
    }

    // Last month from January is December of the year before.
    m_clock.set(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
    choose(viewer, QStringLiteral("上月"));
    EXPECT_EQ(viewer.DateTimePicker1->date(), QDate(2023, 12, 1));
    EXPECT_EQ(viewer.DateTimePicker2->date(), QDate(2023, 12, 31));

    // 所有 disables both pickers and sets them to a fixed far past and far future, so the query
    // lists all five entries.
    choose(viewer, QStringLiteral("所有"));
    EXPECT_FALSE(viewer.DateTimePicker1->isEnabled());
    EXPECT_FALSE(viewer.DateTimePicker2->isEnabled());
    EXPECT_EQ(viewer.DateTimePicker1->date(), QDate(1900, 1, 1));
    EXPECT_EQ(viewer.DateTimePicker2->date(), QDate(2900, 12, 31));
    viewer.btnQuery->click();
    EXPECT_EQ(viewer.dataset().recordCount(), 5);
    // Choosing a bounded period enables the pickers again.
    choose(viewer, QStringLiteral("本月"));
    EXPECT_TRUE(viewer.DateTimePicker1->isEnabled());
    EXPECT_TRUE(viewer.DateTimePicker2->isEnabled());
}

TEST_F(LogViewerTest, ContentFilterTakesQuotesAndWildcardsLiterally)
{
    m_clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    addEntry(QStringLiteral("2026-03-15 09:00:00"), QStringLiteral("删除操作员：O'Brien"));
    addEntry(QStringLiteral("2026-03-15 09:01:00"), QStringLiteral("折扣 100%"));
    addEntry(QStringLiteral("2026-03-15 09:02:00"), QStringLiteral("折扣 1000"));
    TFsyslog viewer;
    const struct {
        QString filter;
        QStringList rows;
    } cases[] = {
        {QStringLiteral("O'Brien"), {QStringLiteral("删除操作员：O'Brien")}},
        {QStringLiteral("100%"), {QStringLiteral("折扣 100%")}},
        {QStringLiteral("_"), {}},
        {QString(), {QStringLiteral("删除操作员：O'Brien"), QStringLiteral("折扣 100%"),
                     QStringLiteral("折扣 1000")}},
    };
    for (const auto &example : cases) {
        viewer.edtAlertSoundOnStart->setText(example.filter);
        viewer.btnQuery->click();
        EXPECT_EQ(shownTexts(viewer), example.rows) << example.filter.toStdString();
    }
}

TEST_F(LogViewerTest, ExportWritesTheGridsRowsAndLogsUnlessTheGridIsEmpty)
{
    m_clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    TFsyslog viewer;
    // The clock's day has no entries, so the grid starts empty. Export is then refused with a 警告
    // dialog and writes no log line.
    ASSERT_EQ(viewer.dataset().recordCount(), 0);
    viewer.btnExport->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("数据为空不能进行保存"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("警告"));
    EXPECT_TRUE(logTexts().isEmpty());

    addEntry(QStringLiteral("2026-03-15 09:00:00"), QStringLiteral("  增加操作员。甲  "));
    addEntry(QStringLiteral("2026-03-15 09:30:00"), QStringLiteral("修改权限：收银员"));
    viewer.btnQuery->click();
    ASSERT_EQ(viewer.dataset().recordCount(), 2);

    // Cancelled save dialog: nothing written, the log line still is.
    viewer.btnExport->click();
    EXPECT_EQ(logTexts().last(), QStringLiteral("导出操作日志。"));
    // The count after the cancelled export is the base for the next step, where a saved export
    // must add exactly one line.
    const qint64 logged = logTexts().size();

    const QString path = homePath(QStringLiteral("操作日志统计"));
    // The next save dialog is answered with this path, and the file is written with .xlsx appended
    // to it.
    m_dialogs.queueFileName(path);
    viewer.btnExport->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功，请手动打开！"));
    EXPECT_EQ(logTexts().size(), logged + 1);

    const std::optional<XlsxContents> contents = ReadXlsx(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->sheetNames(), QStringList{QStringLiteral("操作日志统计")});
    EXPECT_TRUE(contents->firstRowStyled());
    const QList<QStringList> rows = contents->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("序号"), QStringLiteral("操作员"),
                                    QStringLiteral("操作内容"), QStringLiteral("时间")}));
    // The first three cells of each data row must equal the grid's trimmed display text in columns
    // 0 to 2. The time column is checked by its style instead.
    for (int row = 0; row < 2; ++row) {
        QStringList expected;
        for (int column = 0; column < 3; ++column) {
            expected.append(viewer.dataset()
                                .model()
                                ->index(row, column)
                                .data(Qt::DisplayRole)
                                .toString()
                                .trimmed());
        }
        EXPECT_EQ(rows[row + 1].mid(0, 3), expected);
        // The time is a date cell.
        EXPECT_EQ(contents->cellStyle(QStringLiteral("D%1").arg(row + 2)).numberFormat,
                  QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    }
    // The padded entry text is written to the sheet trimmed.
    EXPECT_EQ(rows[1][2], QStringLiteral("增加操作员。甲"));
}

} // namespace
