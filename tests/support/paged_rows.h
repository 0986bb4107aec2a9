#pragma once

#include <QAbstractTableModel>

#include <algorithm>

// A list as a query reads it: a page of rows at first, the next page each time a view asks for
// more, up to all of them. The columns and their values are the subclass's.
class PagedRows : public QAbstractTableModel {
public:
    PagedRows(int rows, int page) : m_rows(rows), m_page(page), m_fetched(std::min(page, rows)) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_fetched;
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_fetched < m_rows;
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        const int more = std::min(m_page, m_rows - m_fetched);
        beginInsertRows({}, m_fetched, m_fetched + more - 1);
        m_fetched += more;
        endInsertRows();
    }

    // Read again from the start, its first page at once.
    void reload()
    {
        beginResetModel();
        m_fetched = std::min(m_page, m_rows);
        endResetModel();
    }

private:
    int m_rows;
    int m_page;
    int m_fetched;
};
