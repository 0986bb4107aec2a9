/*
 * Swaps among three pixmaps as the mouse moves over, presses and releases the label. m_pressed
 * ties a left release to a press made here; any other release goes to QLabel.
 */
#include "platform/vcl/TImgBtn.h"

#include <QMouseEvent>

TImgBtn::TImgBtn(QWidget *parent) : QLabel(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TImgBtn::setPictures(const QPixmap &normal, const QPixmap &up, const QPixmap &down)
{
    Pic = normal;
    PicUp = up;
    PicDown = down;
    setPixmap(Pic);
}

void TImgBtn::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (Supported)
        setPixmap(Pic);
}

void TImgBtn::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    setPixmap(PicUp);
}

void TImgBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    setPixmap(PicDown);
}

void TImgBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (Supported)
        setPixmap(PicUp);
    // A press dragged out and released outside the button shows the release picture but emits no
    // click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
