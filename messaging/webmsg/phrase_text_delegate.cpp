#include "messaging/webmsg/phrase_text_delegate.h"

#include <QPainter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// bsSkinDBGrid4DrawColumnCell for the column of conn.
class OneLineTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const QSqlQueryModel *>(index.model());
        if (!model || model->record().fieldName(index.column()) != u"conn") {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        QStyledItemDelegate::paint(painter, cell, index);
        QString line = text;
        line.replace(u'\r', u' ').replace(u'\n', u' ');
        painter->save();
        painter->setPen(cell.palette.color(cell.state & QStyle::State_Selected
                                               ? QPalette::HighlightedText
                                               : QPalette::Text));
        const QRect area = cell.rect.adjusted(2, 1, -2, 0);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          cell.fontMetrics.elidedText(line, Qt::ElideRight, area.width()));
        painter->restore();
    }
};

} // namespace

void UsePhraseTextDelegate(QTableView &grid)
{
    grid.setItemDelegate(new OneLineTextDelegate(&grid));
}
