#pragma once

#include <QLabel>
#include <QPixmap>

// A picture that acts as a button: Pic at rest, PicUp under the mouse and after a release,
// PicDown while the left button is held. With Supported off, leaving and releasing keep the
// picture shown. A left press and release inside it is a click.
class TImgBtn : public QLabel {
    Q_OBJECT
public:
    explicit TImgBtn(QWidget *parent = nullptr);

    QPixmap Pic;
    QPixmap PicUp;
    QPixmap PicDown;
    bool Supported = true;

    // Sets the three pictures and shows Pic.
    void setPictures(const QPixmap &normal, const QPixmap &up, const QPixmap &down);

signals:
    void clicked();

protected:
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
