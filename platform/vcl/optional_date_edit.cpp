/*
 * A date edit that can hold no date: its lowest allowed date stands for empty and shows as the
 * blank special text. optionalDate turns that into an invalid QDate, and Delete empties the field.
 */
#include "platform/vcl/optional_date_edit.h"

#include "platform/vcl/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace {

// The lowest date stands for "no date" and shows as the blank special text.
const QDate NoDate(1900, 1, 1);

} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(NoDate);
}

QDate OptionalDateEdit::optionalDate() const
{
    return isEmpty() ? QDate() : date();
}

void OptionalDateEdit::setOptionalDate(const QDate &date)
{
    // Invalid dates, and dates on or before the empty marker, become empty.
    setDate(date.isValid() && date > NoDate ? date : NoDate);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Delete empties the whole field instead of editing one section.
    if (event->key() == Qt::Key_Delete) {
        setDate(NoDate);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent *event)
{
    // Read before the base handler opens the popup; an empty field would show the calendar at the
    // marker's month, so the calendar is turned to today's month.
    const bool empty = isEmpty();
    QDateEdit::mousePressEvent(event);
    if (empty && calendarWidget()) {
        const QDate today = vcl::Today();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}
