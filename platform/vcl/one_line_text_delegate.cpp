/*
 * Installs a delegate that draws one query field's cells as a single elided line and leaves every
 * other column to the standard painting. The delegate replaces the grid's item delegate for all
 * columns and is owned by the grid. It picks its column by field name on each paint, so it follows
 * the field if the query's columns move.
 */
#include "platform/vcl/one_line_text_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class OneLineTextDelegate : public QStyledItemDelegate {
public:
    OneLineTextDelegate(const QString &field, QPoint offset, QObject *parent)
        : QStyledItemDelegate(parent), m_field(field), m_offset(offset)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const QSqlQueryModel *>(index.model());
        // A model that is not a query model, or a column of any other field, gets the standard
        // painting.
        if (!model || model->record().fieldName(index.column()) != m_field) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        QString line = cell.text;
        // The text is cleared so that drawControl draws the background, selection and focus
        // without it; the single line is drawn afterwards.
        cell.text.clear();
        // The cell without its text: the base class would fill the text in again.
        const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        // Carriage returns, line feeds and Unicode line separators each become a blank: "a\r\nb"
        // shows as "a  b".
        for (const QChar breakChar : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator)})
            line.replace(breakChar, u' ');
        painter->save();
        painter->setPen(cell.palette.color(cell.state & QStyle::State_Selected
                                               ? QPalette::HighlightedText
                                               : QPalette::Text));
        // The offset insets the left, right and top edges; the bottom edge stays where it is.
        const QRect area = cell.rect.adjusted(m_offset.x(), m_offset.y(), -m_offset.x(), 0);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          cell.fontMetrics.elidedText(line, Qt::ElideRight, area.width()));
        painter->restore();
    }

private:
    QString m_field;
    QPoint m_offset;
};

} // namespace

void DrawColumnAsOneLine(QTableView &grid, const QString &field, QPoint offset)
{
    grid.setItemDelegate(new OneLineTextDelegate(field, offset, &grid));
}
