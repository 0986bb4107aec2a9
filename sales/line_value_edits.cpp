/*
 * Sets up the line editor's price, discount, quantity and amount boxes. Settings can switch boxes
 * off, key filters are optional, and the amount is recomputed whenever price, discount or quantity
 * changes. RecalculateLineAmount works in Money and caps the discount at 1. LineNumber parses one
 * box and tells the user when it holds no number.
 */
#include "sales/line_value_edits.h"

#include "core/account_state.h"
#include "core/main_window_state.h"
#include "platform/vcl/dialogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Drops every key but digits, Backspace, Enter and (for prices) ".".
class NumberKeyFilter : public QObject {
public:
    // The filter's parent is the owner or the edit, so it is destroyed along with it.
    NumberKeyFilter(bool allowDot, QObject *parent) : QObject(parent), m_allowDot(allowDot) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events other than key presses pass on unchanged.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // These editing and navigation keys always pass, whatever their text.
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        // Only a one-character text that is a digit (any Unicode digit), or "." when allowed,
        // passes; letters, "-" and multi-character texts are dropped.
        if (text.size() == 1 && (text.front().isDigit() || (m_allowDot && text == u'.')))
            return false;
        return true;
    }

private:
    bool m_allowDot;
};

} // namespace

void SetUpLineValueEdits(QWidget *owner, const LineValueEdits &edits, bool keyFilter)
{
    if (MainWindowState.ScannerOnly == 1)
        edits.quantity->setEnabled(false);
    if (!AccountSettings.ManualPriceEdit) {
        for (QLineEdit *edit : {edits.price, edits.discount, edits.amount})
            edit->setEnabled(false);
    }
    if (keyFilter) {
        // One dot-allowing filter is shared by the three price boxes; quantity gets its own filter
        // without ".".
        auto *prices = new NumberKeyFilter(true, owner);
        for (QLineEdit *edit : {edits.price, edits.discount, edits.amount})
            edit->installEventFilter(prices);
        edits.quantity->installEventFilter(new NumberKeyFilter(false, owner));
    }
    // Amount is not connected, so writing the amount does not start another recalculation.
    for (QLineEdit *edit : {edits.price, edits.discount, edits.quantity})
        QObject::connect(edit, &QLineEdit::textChanged, owner,
                         [edits] { RecalculateLineAmount(edits); });
}

void InstallNumberKeyFilter(QLineEdit *edit, bool allowDot)
{
    edit->installEventFilter(new NumberKeyFilter(allowDot, edit));
}

void RecalculateLineAmount(const LineValueEdits &edits)
{
    const QString discountText = edits.discount->text();
    // A lone "." is a discount still being typed: while typing ".5", nothing happens at "." and
    // the amount is computed at ".5".
    if (edits.price->text().isEmpty() || discountText.isEmpty()
        || edits.quantity->text().isEmpty() || discountText == u'.')
        return;
    const std::optional<Money> discount = Money::tryParse(discountText);
    const std::optional<Money> price = Money::tryParse(edits.price->text());
    const std::optional<Money> quantity = Money::tryParse(edits.quantity->text());
    if (!discount || !price || !quantity)
        return;
    // Example: price 10, discount 1.2. The discount is rewritten to "1", and textChanged
    // recomputes with 10 × 1 × quantity.
    if (*discount > Money::fromWhole(1)) {
        // Setting the text recalculates once more with the capped discount.
        edits.discount->setText(QStringLiteral("1"));
        return;
    }
    // Example: price 10, discount 0.8, quantity 3 gives 24, written in Money's text form.
    edits.amount->setText(price->multipliedBy(*discount).multipliedBy(*quantity).toText());
}

std::optional<Money> LineNumber(QLineEdit *edit, const QString &caption)
{
    const std::optional<Money> value = Money::tryParse(edit->text());
    if (!value)
        vcl::MessageBox(caption + QStringLiteral("必须是数字！"), vcl::CaptionSystem);
    return value;
}
