#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

namespace vcl {

// The widget as it is drawn now, children included, over `background` instead of the
// window's own background; the widget's size.
QImage WidgetPicture(QWidget &widget, const QColor &background = Qt::white);

// Asks for a file name ("图片保存", filter "*.jpg", `defaultName` suggested) and writes the
// widget's picture on white as a bitmap (BMP) to the chosen name with ".jpeg" appended, as
// the files of this kind were always named. A failed write is told ("图片保存失败：...").
// False only when the write failed; true when written or when the user cancelled.
bool SaveWidgetPictureAs(QWidget &widget, const QString &defaultName);

} // namespace vcl
