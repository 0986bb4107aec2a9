/*
 * Builds the about dialog from labels, two picture buttons and a close button, and fills in the
 * values in FormCreate from the application title, MainWindowState and the system.ini addresses.
 * Clicks reach the pages in two ways. The picture buttons connect their clicked signal to
 * lblQQ1Click. The three link-styled labels have no click signal, so eventFilter turns a
 * left-button release on them into lblHomePageClick or lblQQ1Click. Both messenger labels and both
 * pictures open the same messenger page.
 */
#include "app/system_commands/TFmAbout.h"

#include "app/TFmMain.h"
#include "app/system_commands/notice_pictures.h"
#include "app/system_commands/system_addresses.h"
#include "core/main_window_state.h"
#include "platform/vcl/TImgBtn.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a selectable value label. With link set it gets a pointer cursor and a blue underlined
// style. The click itself comes only from the event filter that the constructor installs.
QLabel *valueLabel(const char *name, QWidget *parent, bool link)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (link) {
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
    }
    return label;
}

} // namespace

TFmAbout::TFmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    lblProductname = new QLabel(this);
    lblProductname->setObjectName(QStringLiteral("lblProductname"));
    QFont productFont = lblProductname->font();
    // The product name is 6 points larger than the label's default font and bold, e.g. 9 points
    // becomes 15.
    productFont.setPointSize(productFont.pointSize() + 6);
    productFont.setBold(true);
    lblProductname->setFont(productFont);

    lblTel = valueLabel("lblTel", this, false);
    lblQQ1 = valueLabel("lblQQ1", this, true);
    lblQQ2 = valueLabel("lblQQ2", this, true);
    lblHomePage = valueLabel("lblHomePage", this, true);
    lblCompany = valueLabel("lblCompany", this, false);
    Image1 = new TImgBtn(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new TImgBtn(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    // One set of three pictures, drawn once with the caption at 96×40, serves both buttons.
    const NoticePictures service = MakeNoticePictures(QStringLiteral("在线客服"), QSize(96, 40));
    Image1->setPictures(service.normal, service.up, service.down);
    Image2->setPictures(service.normal, service.up, service.down);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("服务热线："), this), 0, 0);
    // The hotline spans columns 1 and 2 because its row has no picture.
    grid->addWidget(lblTel, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("在线客服："), this), 1, 0);
    grid->addWidget(lblQQ1, 1, 1);
    grid->addWidget(Image1, 1, 2);
    grid->addWidget(lblQQ2, 2, 1);
    grid->addWidget(Image2, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("公司网址："), this), 3, 0);
    grid->addWidget(lblHomePage, 3, 1, 1, 2);
    // Column 1 takes the extra width, so the pictures stay at the right edge.
    grid->setColumnStretch(1, 1);

    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProductname);
    layout->addLayout(grid);
    layout->addWidget(lblCompany);
    layout->addStretch();
    layout->addLayout(buttons);

    // The filter is installed only on the three link-styled labels; lblTel and lblCompany stay
    // plain text.
    for (QLabel *label : {lblHomePage, lblQQ1, lblQQ2})
        label->installEventFilter(this);
    connect(Image1, &TImgBtn::clicked, this, &TFmAbout::lblQQ1Click);
    connect(Image2, &TImgBtn::clicked, this, &TFmAbout::lblQQ1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(440, 260);
    // FormCreate runs after every label exists, since it sets all their texts.
    FormCreate();
}

void TFmAbout::FormCreate()
{
    const SystemAddresses addresses = ReadSystemAddresses();
    lblProductname->setText(QString::fromUtf16(ApplicationTitle));
    // ShownSetting puts "（未设置）" in place of an empty value, so an unset hotline still shows a
    // line.
    lblTel->setText(ShownSetting(MainWindowState.ServiceHotline));
    // Both messenger labels show the same MessengerPage address.
    lblQQ1->setText(ShownSetting(addresses.MessengerPage));
    lblQQ2->setText(ShownSetting(addresses.MessengerPage));
    lblHomePage->setText(ShownSetting(addresses.HomePage));
    lblCompany->setText(QStringLiteral("Quenlow"));
}

void TFmAbout::lblHomePageClick()
{
    OpenHomePage();
}

void TFmAbout::lblQQ1Click()
{
    OpenMessengerPage();
}

bool TFmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // A click is taken on release of the left button only. The cast follows the type check, so
    // only mouse-release events are cast.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lblHomePage)
            lblHomePageClick();
        else if (watched == lblQQ1 || watched == lblQQ2)
            lblQQ1Click();
    }
    // The event is always passed on and never consumed, so mouse selection of the label text still
    // works.
    return QDialog::eventFilter(watched, event);
}
