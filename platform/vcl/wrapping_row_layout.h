#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right at their hinted sizes, as a row does, and wraps them onto
// further rows where its width runs out; a widget wider than a row takes the row. It is never
// narrower than the least width of its widest widget. The widget it arranges gets the rows'
// height as its least height: given as a height for a width instead, it would make a scroll
// area around the page take the page's whole preferred height as its least one.
class WrappingRowLayout final : public QLayout {
public:
    explicit WrappingRowLayout(QWidget *parent = nullptr);
    ~WrappingRowLayout() override;
    WrappingRowLayout(const WrappingRowLayout &) = delete;
    WrappingRowLayout &operator=(const WrappingRowLayout &) = delete;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items within `rect`; the height they take.
    int arrange(const QRect &rect) const;

    QList<QLayoutItem *> m_items;
};
