#include "platform/vcl/date_time_columns.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/selection_sized_delegate.h"
#include "tests/support/cut_grid_texts.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Draws the selected row bold, as the bill and call lists do.
class BoldSelectedRow : public SelectionSizedDelegate {
public:
    using SelectionSizedDelegate::SelectionSizedDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        SelectionSizedDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            option->font.setBold(true);
    }
};

bool isTimeOrAmount(const QString &text)
{
    return IsDateTimeText(text) || text.startsWith(QLatin1String("17"));
}

// A time column kept whole and an amount column fitted to its contents hold the bold of the
// selected row, whether the grid wraps its texts or not.
TEST(SelectionSizedDelegate, ColumnsSizedToTheirTextsHoldTheBoldSelectedRow)
{
    for (const bool wrapping : {true, false}) {
        QTableView grid;
        QStandardItemModel model;
        model.setHorizontalHeaderLabels({QStringLiteral("时"), QStringLiteral("额")});
        for (const char *time : {"2026-12-14 10:45:12", "2026-12-13 08:00:00"})
            model.appendRow({new QStandardItem(QString::fromLatin1(time)),
                             new QStandardItem(QStringLiteral("17777.76"))});
        grid.setModel(&model);
        grid.setWordWrap(wrapping);
        grid.setItemDelegate(new BoldSelectedRow(&grid));
        FitGridColumns(grid);
        grid.resize(500, 200);
        grid.show();
        QCoreApplication::processEvents();
        grid.resizeColumnToContents(1);
        grid.selectRow(0);
        QCoreApplication::processEvents();

        const QStringList cut = CutGridTexts(grid, isTimeOrAmount);
        EXPECT_TRUE(cut.isEmpty()) << wrapping << '\n' << cut.join(u'\n').toStdString();
    }
}

} // namespace
