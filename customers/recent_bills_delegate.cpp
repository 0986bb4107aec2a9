/*
 * An item delegate for the recent-bills grid. It reads each row's isqk and bz from the bills
 * dataset by the view row, so view rows must match dataset rows. It writes "欠款" or "完成" into the
 * status column, fills the remark column, colours every cell of the row red when on account and
 * green otherwise, and gives selected rows a green highlight with bold text.
 */
#include "customers/recent_bills_delegate.h"

#include "data/dataset.h"
#include "data/schema/field_text.h"

namespace {

const QColor OnAccount(Qt::red);
const QColor Settled(0, 128, 0);

} // namespace

RecentBillsDelegate::RecentBillsDelegate(TDataset &bills, int statusColumn, int remarkColumn,
                                         QObject *parent, int remarkBlanks)
    : SelectionSizedDelegate(parent), m_bills(bills), m_statusColumn(statusColumn),
      m_remarkColumn(remarkColumn), m_remarkBlanks(remarkBlanks)
{
}

// Call this when the view's columns move, so the status and remark texts land in the right
// columns.
void RecentBillsDelegate::setColumns(int statusColumn, int remarkColumn)
{
    m_statusColumn = statusColumn;
    m_remarkColumn = remarkColumn;
}

void RecentBillsDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    SelectionSizedDelegate::initStyleOption(option, index);
    const int row = index.row();
    // Decided per row, so every column of the row gets the same colour.
    const bool onAccount = StoredYesNo(m_bills.value(row, QStringLiteral("isqk")));
    if (index.column() == m_statusColumn) {
        option->text = onAccount ? QStringLiteral("欠款") : QStringLiteral("完成");
    } else if (index.column() == m_remarkColumn) {
        const QString remark = m_bills.text(row, QStringLiteral("bz"));
        // An empty remark shows as "  无"; the trailing blanks follow the text.
        option->text = (remark.isEmpty() ? QStringLiteral("  无") : remark)
                       + QString(m_remarkBlanks, QLatin1Char(' '));
        // The blanks widen the column; a narrower one cuts the text rather than elide it.
        if (m_remarkBlanks > 0)
            option->textElideMode = Qt::ElideNone;
    }
    const QColor text = onAccount ? OnAccount : Settled;
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::WindowText, text);
    if (option->state & QStyle::State_Selected) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            // Set for both the active and inactive groups, so a selected row looks the same when
            // the view loses focus.
            option->palette.setColor(group, QPalette::Highlight, Settled);
            option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        option->font.setBold(true);
    }
}
