/*
 * Builds the framed panel of six hint labels in a three-column, two-row grid. Each label is stored
 * in its public member and given an object name. The daily check writes their texts later.
 */
#include "messaging/greetings/TNoticeHintPanel.h"

#include <QGridLayout>
#include <QLabel>

TNoticeHintPanel::TNoticeHintPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    // The label pointer is taken by reference, so each new label lands in the very field the
    // header declares. Row 0 is the top line of each column.
    auto addHint = [&](QLabel *&label, const char *name, int row, int column) {
        label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        grid->addWidget(label, row, column);
    };
    addHint(lblHolidayHint, "lblHolidayHint", 0, 0);
    addHint(lblCustomDate, "lblCustomDate", 1, 0);
    addHint(lblBirthdayHint, "lblBirthdayHint", 0, 1);
    addHint(bsSkinStdLabel48, "bsSkinStdLabel48", 1, 1);
    addHint(lblJiFen, "lblJiFen", 0, 2);
    addHint(bsSkinStdLabel49, "bsSkinStdLabel49", 1, 2);
    // The Maximum vertical policy keeps the panel from growing taller than its two rows when the
    // page has spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}
