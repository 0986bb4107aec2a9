#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The three pictures of a picture button, drawn with its caption: at rest, under the mouse
// and pressed.
struct NoticePictures {
    QPixmap normal;
    QPixmap up;
    QPixmap down;
};

NoticePictures MakeNoticePictures(const QString &caption, const QSize &size);
