/*
 * Builds a read-only preview dialog holding a five-column table, a note and a close button. The
 * caller fills the table row by row through addRow and then shows the dialog modally. Each row
 * takes its serial, name, number, send time and text as given. markedInvalid flags a row whose
 * number or text carries an expansion marker.
 */
#include "messaging/sms_page/TFmSendPreview.h"

#include "platform/vcl/grid_column_fit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Both markers start with a space, so "x 内容为空" matches, while text that begins with 内容为空 does not.
bool markedInvalid(const QString &text)
{
    return text.contains(QStringLiteral(" 内容为空")) || text.contains(QStringLiteral(" 无效的手机号"));
}

} // namespace

TFmSendPreview::TFmSendPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmSendPreview"));
    setWindowTitle(QStringLiteral("发送预览"));
    resize(760, 460);
    auto *layout = new QVBoxLayout(this);
    // Starts with no rows; addRow appends them.
    lvSendPreview = new QTableWidget(0, 5, this);
    lvSendPreview->setObjectName(QStringLiteral("lvSendPreview"));
    lvSendPreview->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("姓名"),
                                              QStringLiteral("手机号"),
                                              QStringLiteral("定时发送时间"),
                                              QStringLiteral("发送内容")});
    lvSendPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSendPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSendPreview->verticalHeader()->setVisible(false);
    // The message is free text: it takes the room the other columns leave.
    lvSendPreview->horizontalHeaderItem(4)->setData(GridFreeTextRole, true);
    FitGridColumns(*lvSendPreview);
    layout->addWidget(lvSendPreview, 1);
    auto *notes = new QLabel(
        QStringLiteral("(如果你设置短信为定时短信，当定时时间字段为空表示短信不定时发送，"
                       "非空表示短信定时发送时间)\n发送条数过多，可能导致预览失败，将显示不出来"),
        this);
    notes->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(notes, 1);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    // The close button accepts the dialog rather than rejecting it.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFmSendPreview::addRow(int serial, const QString &name, const QString &number,
                            const QString &sendTime, const QString &text)
{
    // Appends at the end. serial comes from the caller and need not equal the row number.
    const int row = lvSendPreview->rowCount();
    lvSendPreview->insertRow(row);
    const QString cells[] = {QString::number(serial), name, number, sendTime, text};
    for (int column = 0; column < 5; ++column)
        lvSendPreview->setItem(row, column, new QTableWidgetItem(cells[column]));
    // Only the serial cell is painted, whichever of number or text was flagged.
    if (markedInvalid(number) || markedInvalid(text))
        lvSendPreview->item(row, 0)->setBackground(Qt::red);
}
