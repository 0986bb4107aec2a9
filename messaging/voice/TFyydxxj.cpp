/*
 * Builds a read-only viewer for one voice send. The caller fills Memo1 with the sent text, and a
 * grid over the send-log query in DataModule1 lists the send's batches. Highlighting a grid row
 * puts that batch's numbers into Memo2, one per line. The grid and Memo2 stay tied through that
 * shared query.
 */
#include "messaging/voice/TFyydxxj.h"

#include "data/TDataModule1.h"
#include "platform/vcl/data_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

TFyydxxj::TFyydxxj(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fyydxxj"));
    setWindowTitle(QStringLiteral("语音短信查看"));
    resize(962, 502);
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("发送内容："), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    left->addWidget(Memo1, 1);
    // On the left, the content memo takes one share of the height and the batch grid takes two.
    bsSkinDBGrid1 = NewGrid(QStringLiteral("bsSkinDBGrid1"), this);
    left->addWidget(bsSkinDBGrid1, 2);
    layout->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("号码："), this));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    right->addWidget(Memo2, 1);
    auto *buttons = new QHBoxLayout;
    bsSkinXFormButton1 = new QPushButton(QStringLiteral("预览"), this);
    bsSkinXFormButton1->setObjectName(QStringLiteral("bsSkinXFormButton1"));
    bsSkinXFormButton1->setVisible(false);
    btnExit = new QPushButton(QStringLiteral("关闭"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch();
    buttons->addWidget(bsSkinXFormButton1);
    buttons->addWidget(btnExit);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // Without the data module, the grid gets no column titles or widths.
    if (DataModule1) {
        ShowGridColumns(bsSkinDBGrid1, DataModule1->adoqryYYXJsendlog.model(),
                        {{QStringLiteral("phonenum"), QStringLiteral("号码数量")},
                         {QStringLiteral("Response"), QStringLiteral("返回信息")},
                         {QStringLiteral("SendTime"), QStringLiteral("发送时间")}});
        const QSqlRecord fields = DataModule1->adoqryYYXJsendlog.model()->record();
        // Widths are set by the field's position in the query's record. A field the query lacks
        // (indexOf gives -1) is skipped, so no wrong column is resized.
        for (const auto &[field, width] : {std::pair{"phonenum", 200}, {"Response", 300}}) {
            if (fields.indexOf(QLatin1String(field)) >= 0)
                bsSkinDBGrid1->setColumnWidth(fields.indexOf(QLatin1String(field)), width);
        }
    }
    connect(btnExit, &QPushButton::clicked, this, &TFyydxxj::btnExitClick);
    // The handler runs on every change of the highlighted row, so Memo2 always shows the numbers
    // of the highlighted batch.
    FollowHighlightedGridRow(bsSkinDBGrid1, [this](int row) { showNumbersOfRow(row); });
}

void TFyydxxj::btnExitClick()
{
    close();
}

void TFyydxxj::showNumbersOfRow(int row)
{
    // Row -1, an inactive query or a missing data module each give an empty memo.
    const bool listed = DataModule1 && DataModule1->adoqryYYXJsendlog.active() && row >= 0;
    // The stored list is comma separated, so "a,b,c" becomes three lines.
    Memo2->setPlainText(
        listed ? DataModule1->adoqryYYXJsendlog.value(row, QStringLiteral("PhoneS"))
                     .toString()
                     .replace(u',', u'\n')
               : QString());
}
