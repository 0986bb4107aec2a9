#pragma once

#include <QLabel>

// A label whose text wraps at its width, asking for the height of its lines at the width it
// has as its least height. It gives no height for a width: a scroll area around the page would
// then take the page's whole preferred height as its least one.
class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The height of the lines at the label's width.
    int linesHeight() const;

    int m_linesHeight = -1;
};
