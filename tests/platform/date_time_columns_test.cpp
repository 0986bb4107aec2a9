#include "platform/vcl/date_time_columns.h"
#include "tests/support/cut_grid_texts.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(DateTimeText, TellsDatesWithTimesFromOtherTexts)
{
    const struct {
        const char *text;
        bool dateTime;
    } cases[] = {{"2026-12-14 23:58:58", true}, {"2026-12-14 08:00", true},
                 {"2026/1/4 8:05", true},       {"2026-12-14T08:00:00", true},
                 {"2026-12-14", false},         {"23:58:58", false},
                 {"13800138000", false},        {"", false},
                 {"备注 2026-12-14 08:00", false}};
    for (const auto &test : cases)
        EXPECT_EQ(IsDateTimeText(QString::fromUtf8(test.text)), test.dateTime) << test.text;
}

// A grid under a style sheet that sets its font and pads its cells, in a small window; rows
// arrive after it is shown.
class DateTimeColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.setStyleSheet(QStringLiteral(
            "QTableView { font: bold 16px; } QTableView::item { padding: 0 9px; }"
            "QHeaderView::section { padding: 0 12px; }"));
        auto *layout = new QVBoxLayout(&m_window);
        m_grid = new QTableView(&m_window);
        m_grid->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(m_grid);
        m_model.setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("来电时间"),
                                           QStringLiteral("备注")});
        m_grid->setModel(&m_model);
        KeepDateTimeColumnsWhole(*m_grid);
        m_window.resize(300, 200);
        m_window.show();
        QCoreApplication::processEvents();
    }

    void addRow(const QString &number, const QString &time, const QString &remark)
    {
        m_model.appendRow({new QStandardItem(number), new QStandardItem(time),
                           new QStandardItem(remark)});
    }

    static bool isTime(const QString &text) { return text.startsWith(QLatin1String("2026")); }

    QWidget m_window;
    QTableView *m_grid = nullptr;
    QStandardItemModel m_model;
};

TEST_F(DateTimeColumns, AreWideEnoughOnceRowsArriveWhateverSetTheirWidthBefore)
{
    // Another handler of the same rows gives the column a width of its own first.
    QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, m_grid,
                     [this] { m_grid->setColumnWidth(1, 40); });
    addRow(QStringLiteral("1"), QStringLiteral("2026-12-14 23:58:58"), QStringLiteral("回电"));
    addRow(QStringLiteral("2"), QStringLiteral("2026-12-14 08:00:00"), QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(CutGridTexts(*m_grid, isTime).isEmpty())
        << CutGridTexts(*m_grid, isTime).join(u'\n').toStdString();
    // The window made larger and smaller again, as a window manager does.
    m_window.resize(800, 300);
    QCoreApplication::processEvents();
    m_window.resize(250, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(CutGridTexts(*m_grid, isTime).isEmpty());
    // A column of other texts keeps its width.
    EXPECT_EQ(m_grid->columnWidth(0), m_grid->horizontalHeader()->defaultSectionSize());
}

TEST_F(DateTimeColumns, FollowNewRowsAndAWiderFontButNeverNarrow)
{
    addRow(QStringLiteral("1"), QStringLiteral("2026-12-14 23:58:58"), QString());
    QCoreApplication::processEvents();
    m_model.setRowCount(0);
    m_grid->setColumnWidth(1, 30);
    addRow(QStringLiteral("2"), QStringLiteral("2026-12-14 23:59:59"), QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(CutGridTexts(*m_grid, isTime).isEmpty());

    m_window.setStyleSheet(QStringLiteral("QTableView { font: bold 22px; }"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(CutGridTexts(*m_grid, isTime).isEmpty());

    const int wide = m_grid->columnWidth(1) + 50;
    m_grid->setColumnWidth(1, wide);
    addRow(QStringLiteral("3"), QStringLiteral("2026-12-15 00:00:01"), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_grid->columnWidth(1), wide);
}

} // namespace
