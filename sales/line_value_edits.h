#pragma once

#include "data/money.h"

#include <optional>

class QLineEdit;
class QWidget;

// The price, discount, quantity and amount boxes of the line editor and the line changer.
struct LineValueEdits {
    QLineEdit *price = nullptr;
    QLineEdit *discount = nullptr;
    QLineEdit *quantity = nullptr;
    QLineEdit *amount = nullptr;
};

// Quantity only by scanner: the quantity box is off; without manual price editing the price,
// discount and amount boxes are off. Every change of price, discount or quantity recomputes
// the amount. With keyFilter the boxes take digits (and "." but in the quantity), Backspace
// and Enter only.
void SetUpLineValueEdits(QWidget *owner, const LineValueEdits &edits, bool keyFilter);

// The box takes digits (and "." with allowDot), Backspace and Enter only.
void InstallNumberKeyFilter(QLineEdit *edit, bool allowDot);

// When price, discount and quantity all hold text and the discount is not ".": a discount
// above 1 becomes "1" and the amount becomes discount × price × quantity. Texts that are no
// number leave the amount as it is.
void RecalculateLineAmount(const LineValueEdits &edits);

// The box's number, or nothing (after telling the user which box) when it holds none.
std::optional<Money> LineNumber(QLineEdit *edit, const QString &caption);
