/*
 * A draggable group box that starts a simulated incoming call over the main window. The twelve
 * keys append their captions to the edit, "C" clears it, "X" hides the box, and "开始呼叫" checks the
 * number before setting the shared call state and opening the call popup. showInFront maps the
 * page's rectangle into the window's coordinates, which are the box's parent coordinates, and
 * moves the box into the page. Mouse presses on the box itself start a drag that lasts until
 * release.
 */
#include "calls/simulated_call_keypad.h"

#include "calls/device_events.h"
#include "core/call_state.h"
#include "core/main_window_state.h"
#include "data/mobile_numbers.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char16_t *const KeyCaptions[] = {u"1", u"2", u"3", u"4", u"5", u"6",
                                       u"7", u"8", u"9", u"0", u"*", u"#"};

} // namespace

TSimulatedCallKeypad::TSimulatedCallKeypad(QWidget &window)
    : QGroupBox(QStringLiteral("模拟来电"), &window), m_window(window)
{
    setObjectName(QStringLiteral("bsSkinGroupBox8"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    bsSkinEdit11 = vcl::named(new QLineEdit(this), "bsSkinEdit11");
    top->addWidget(bsSkinEdit11, 1);
    SpeedButton4 = vcl::named(new QToolButton(this), "SpeedButton4");
    SpeedButton4->setText(QStringLiteral("X"));
    top->addWidget(SpeedButton4);
    layout->addLayout(top);

    auto *pad = new QGridLayout;
    // The keys fill rows of three; index 9 ("0") lands at row 3, column 0 and is named
    // bsSkinButton127. Each lambda captures its own caption by value.
    for (int index = 0; index < 12; ++index) {
        const QString caption = QString::fromUtf16(KeyCaptions[index]);
        keys[index] = vcl::button(caption, QStringLiteral("bsSkinButton%1").arg(118 + index), this);
        pad->addWidget(keys[index], index / 3, index % 3);
        connect(keys[index], &QPushButton::clicked, this,
                [this, caption] { bsSkinButton118Click(caption); });
    }
    layout->addLayout(pad);
    auto *bottom = new QHBoxLayout;
    bsSkinButton131 = vcl::button(QStringLiteral("C"), "bsSkinButton131", this);
    bsSkinButton130 = vcl::button(QStringLiteral("开始呼叫"), "bsSkinButton130", this);
    bottom->addWidget(bsSkinButton131);
    bottom->addWidget(bsSkinButton130, 1);
    layout->addLayout(bottom);

    connect(bsSkinButton131, &QPushButton::clicked, this, &TSimulatedCallKeypad::bsSkinButton131Click);
    connect(bsSkinButton130, &QPushButton::clicked, this, &TSimulatedCallKeypad::bsSkinButton130Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TSimulatedCallKeypad::SpeedButton4Click);
    adjustSize();
    // The box stays hidden until showInFront.
    hide();
}

void TSimulatedCallKeypad::showInFront(const QWidget &page)
{
    const QRect area(page.mapTo(&m_window, QPoint(0, 0)), page.size());
    // The box is moved only when it is not wholly inside the page, so a spot the user dragged it
    // to inside the page is kept.
    if (!area.contains(geometry())) {
        const int margin = 8;
        // For a page at (0,0) of size 800×600 and a 200×300 box, bottomRight is (799,599), so the
        // corner is (591,291); the max calls keep the top-left inside a page smaller than the box.
        const QPoint corner = area.bottomRight() - QPoint(width() + margin, height() + margin);
        move(std::max(corner.x(), area.left()), std::max(corner.y(), area.top()));
    }
    raise();
    show();
}

void TSimulatedCallKeypad::bsSkinButton118Click(const QString &caption)
{
    bsSkinEdit11->setText(bsSkinEdit11->text() + caption);
}

void TSimulatedCallKeypad::bsSkinButton131Click()
{
    bsSkinEdit11->clear();
}

void TSimulatedCallKeypad::SpeedButton4Click()
{
    hide();
}

void TSimulatedCallKeypad::bsSkinButton130Click()
{
    const QString number = bsSkinEdit11->text();
    // Only numbers starting with "1" or "01" are checked; any other text, including landlines, "*"
    // and "#", goes through unchecked.
    const bool looksMobile = number.startsWith(u'1') || number.startsWith(QLatin1String("01"));
    if (looksMobile && !IsMobileNumberEx(number.trimmed())) {
        vcl::MessageBox(QStringLiteral("无效的手机或者小灵通号码。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // The shared flags are set before ShowCallPopup is called.
    MainWindowState.IsSimulatedCall = true;
    CallState.CurrentPhone = number;
    CallState.IsIncomingCall = true;
    ShowCallPopup(m_window);
}

void TSimulatedCallKeypad::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    // If the box is grabbed at (10,5) and the cursor moves to (50,20) in box coordinates, the move
    // puts the top-left at the parent position of (40,15), which keeps the grab point under the
    // cursor.
    m_grabOffset = event->position().toPoint();
    event->accept();
}

void TSimulatedCallKeypad::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(mapToParent(event->position().toPoint() - m_grabOffset));
    event->accept();
}

void TSimulatedCallKeypad::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}
