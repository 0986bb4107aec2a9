/*
 * Picks each grid cell's text colour from the ztype of its row in the dataset. In the Full style
 * it also colours the bz column and restyles selected rows. The base delegate fills the option
 * first, so these settings override its defaults.
 */
#include "calls/call_row_delegate.h"

#include "data/dataset.h"

#include <QSqlRecord>

namespace {

const QColor Green(0, 128, 0);

QColor kindColour(const QString &kind)
{
    // Any other value, including empty, gives an invalid colour, and the cell keeps the palette's
    // text colour.
    if (kind == u"未接")
        return Qt::red;
    if (kind == u"来电")
        return Green;
    if (kind == u"去电")
        return Qt::blue;
    return QColor();
}

void setTextColour(QStyleOptionViewItem *option, const QColor &colour)
{
    option->palette.setColor(QPalette::Text, colour);
    option->palette.setColor(QPalette::WindowText, colour);
}

} // namespace

CallRowDelegate::CallRowDelegate(TDataset &calls, Style style, QObject *parent)
    : SelectionSizedDelegate(parent), m_calls(calls), m_style(style)
{
}

void CallRowDelegate::initStyleOption(QStyleOptionViewItem *option,
                                      const QModelIndex &index) const
{
    SelectionSizedDelegate::initStyleOption(option, index);
    const QColor colour = kindColour(m_calls.value(index.row(), QStringLiteral("ztype")).toString());
    if (colour.isValid())
        setTextColour(option, colour);
    if (m_style == Style::TextColoursOnly)
        return;
    // The column name comes from the dataset's own model, so it matches only when the grid shows
    // that model's columns in their order.
    if (m_calls.model()->record().fieldName(index.column()) == u"bz")
        setTextColour(option, Qt::blue);
    if (option->state & QStyle::State_Selected) {
        // Both colour groups are set so a selected row stays green on white after the grid loses
        // focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Highlight, Green);
            option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
        option->font.setBold(true);
    }
}
