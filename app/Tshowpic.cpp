/*
 * Shows a pixmap in a scrollable dialog, and draws the first-login instructions into a pixmap for
 * that dialog.
 */
#include "app/Tshowpic.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Tshowpic::Tshowpic(const QString &caption, const QPixmap &picture, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("showpic"));
    setWindowTitle(caption);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(Image1);
    // The label keeps the picture's own size, so a window smaller than the picture scrolls.
    scroll->setWidgetResizable(false);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The extra 40 by 80 pixels leave room around the scroll area and for the close button.
    resize(picture.width() + 40, picture.height() + 80);
}

QPixmap FirstLoginNoticePicture()
{
    const QStringList lines = {
        QStringLiteral("首次登录须知"),
        QString(),
        QStringLiteral("1. 点登录窗口下方的“账号设置”，填写短信账号和密码（两次），"),
        QStringLiteral("   需要时再填写触发短信账号和网信接口登录，然后点“设置账号”。"),
        QStringLiteral("2. 提示“保存成功”后软件会关闭，请重新打开软件。"),
        QStringLiteral("3. 选择操作员，输入操作员密码，点“登录”。"),
    };
    QFont font = QApplication::font();
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.lineSpacing() + 4;
    // The width is the widest line plus 24 pixels on each side, and the height is one line step
    // per line plus 20 above and below. For example, six lines with a line spacing of 20 give a
    // step of 24 and a height of 6 × 24 + 40 = 184.
    QPixmap picture(width + 48, lineHeight * static_cast<int>(lines.size()) + 40);
    picture.fill(QColor(0xfb, 0xf8, 0xef));
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x2a, 0x36));
    // drawText takes a baseline, so the first line sits one ascent below the 20-pixel top margin.
    int y = 20 + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(24, y, line);
        y += lineHeight;
    }
    return picture;
}
