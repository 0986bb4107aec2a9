#pragma once

#include <QDate>
#include <QDateEdit>

// A date box that may hold no date: it shows blank then, and the Delete key empties it.
// Its calendar opens on today's month while it is empty.
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // The date, or an invalid QDate when the box is empty.
    QDate optionalDate() const;
    // An invalid date empties the box.
    void setOptionalDate(const QDate &date);
    bool isEmpty() const { return date() == minimumDate(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
