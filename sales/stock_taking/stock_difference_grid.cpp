/*
 * The stock-taking grid's model and editor. StockDifferenceModel shows the goods query's columns
 * with colored stock and difference columns, and makes only the difference editable. An edit goes
 * to the store callback, and only when that succeeds is the text kept in m_typed, by row, and
 * shown over the dataset's value until the next reset. StockDifferenceDelegate opens a line editor
 * and remembers the one that is open, so finishEditing can commit and close it. Its event filter
 * drops keys that StockDifferenceKeyAccepted refuses.
 */
#include "sales/stock_taking/stock_difference_grid.h"

#include "sales/stock_taking/stock_taking.h"

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

const QString DifferenceField = QStringLiteral("jzkc");
const QString StockField = QStringLiteral("sl");

// The field and caption of each shown column, in display order.
std::vector<NumberedColumnsModel::Column> gridColumns()
{
    return {
        {QStringLiteral("lidtext"), QStringLiteral("所在分组")},
        {QStringLiteral("sbh"), QStringLiteral("商品编号")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称")},
        {QStringLiteral("spys"), QStringLiteral("颜色")},
        {QStringLiteral("spcm"), QStringLiteral("尺码")},
        {StockField, QStringLiteral("库存数")},
        {DifferenceField, QStringLiteral("差异数")},
    };
}

} // namespace

StockDifferenceModel::StockDifferenceModel(QSqlQueryModel *source, Store store, QObject *parent)
    : NumberedColumnsModel(source, QStringLiteral("序号"), gridColumns(), parent),
      m_goods(source), m_store(std::move(store))
{
    // m_typed is keyed by row, and a reset can put different goods in the same rows, so the
    // overlay is dropped. The reloaded jzkc values are shown instead.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_typed.clear(); });
}

int StockDifferenceModel::differenceColumn() const
{
    return columnOfField(DifferenceField);
}

Qt::ItemFlags StockDifferenceModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = NumberedColumnsModel::flags(index);
    if (index.isValid() && index.column() == differenceColumn())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant StockDifferenceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole) {
        if (index.column() == columnOfField(StockField))
            return QColor(255, 255, 128);
        if (index.column() == differenceColumn())
            return QColor(255, 128, 128);
        return QVariant();
    }
    // Text typed since the last reset takes precedence over the value read from the dataset.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.column() == differenceColumn()) {
        const auto typed = m_typed.constFind(index.row());
        if (typed != m_typed.constEnd())
            return *typed;
    }
    return NumberedColumnsModel::data(index, role);
}

bool StockDifferenceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != differenceColumn()
        || !m_goods)
        return false;
    const QString text = value.toString();
    // Unchanged text counts as success without calling the store, so closing an editor with no
    // change writes nothing.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    // The view row is taken as the source row; the ID comes from that record.
    const qint64 goodsId =
        m_goods->record(index.row()).value(QStringLiteral("ID")).toLongLong();
    // When there is no store, or the store fails, m_typed is not changed and the cell keeps its
    // old text.
    if (!m_store || !m_store(goodsId, text))
        return false;
    m_typed.insert(index.row(), text);
    emit dataChanged(index, index);
    return true;
}

StockDifferenceDelegate::StockDifferenceDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // An editor the view closed is no longer ours to finish.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) {
        if (editor == m_editor)
            m_editor = nullptr;
    });
}

QWidget *StockDifferenceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                               const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("DifferenceEditor"));
    editor->setFrame(false);
    // Typed characters only, no input method.
    editor->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Remembers the most recently created editor; the member is mutable because createEditor is
    // const.
    m_editor = editor;
    return editor;
}

void StockDifferenceDelegate::finishEditing()
{
    if (QWidget *editor = m_editor) {
        // Cleared before the signals are emitted, so the closeEditor handler finds nothing to
        // reset. With no open editor, the call does nothing.
        m_editor = nullptr;
        // commitData makes the view call setModelData, and so the model's setData and its store.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Installed on each editor, so refused characters never reach the line edit. Other keys go to the
// base filter, which handles Tab, Enter and Escape.
bool StockDifferenceDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && !StockDifferenceKeyAccepted(*static_cast<QKeyEvent *>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(watched, event);
}
