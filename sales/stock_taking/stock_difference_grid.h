#pragma once

#include "data/numbered_columns_model.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QSqlQueryModel;

// The stock-taking grid's columns over the goods dataset: only "差异数" (jzkc) can be edited;
// a typed difference is handed to `store` (goods ID, text) and shown until the next reload.
class StockDifferenceModel : public NumberedColumnsModel {
    Q_OBJECT
public:
    using Store = std::function<bool(qint64 goodsId, const QString &text)>;

    StockDifferenceModel(QSqlQueryModel *source, Store store, QObject *parent = nullptr);

    int differenceColumn() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QPointer<QSqlQueryModel> m_goods;
    Store m_store;
    // Differences typed since the list was read, by row.
    QHash<int, QString> m_typed;
};

// Edits a difference in a line editor that drops the characters the key filter refuses.
class StockDifferenceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StockDifferenceDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Hands an open editor's text to the model and closes it.
    void finishEditing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mutable QPointer<QWidget> m_editor;
};
