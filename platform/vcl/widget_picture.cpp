/*
 * Renders a widget into an image over a chosen background, and saves such an image under a name
 * asked for through the save dialog, reporting a failed write in a message box.
 */
#include "platform/vcl/widget_picture.h"

#include "platform/vcl/dialogs.h"

#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace vcl {

QImage WidgetPicture(QWidget &widget, const QColor &background)
{
    QImage picture(widget.size(), QImage::Format_RGB32);
    picture.fill(background);
    // The backgrounds that the widget and its children fill take `background` while it is
    // drawn; a widget without a palette of its own inherits again afterwards.
    const bool ownPalette = widget.testAttribute(Qt::WA_SetPalette);
    const QPalette before = widget.palette();
    QPalette drawn = before;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        drawn.setColor(role, background);
    widget.setPalette(drawn);
    QPainter painter(&picture);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    widget.setPalette(ownPalette ? before : QPalette());
    return picture;
}

bool SaveWidgetPictureAs(QWidget &widget, const QString &defaultName)
{
    const QString chosen =
        SaveFileName(QStringLiteral("图片保存"), defaultName, QStringLiteral("*.jpg"));
    // An empty or blank name means the dialog was cancelled, which counts as success.
    if (chosen.trimmed().isEmpty())
        return true;
    const QString fileName = chosen + QStringLiteral(".jpeg");
    // The format is given explicitly, so the file is written as BMP whatever its extension says.
    QImageWriter writer(fileName, "bmp");
    if (writer.write(WidgetPicture(widget)))
        return true;
    // DeviceError means the file could not be opened or written; any other error gets the encoding
    // message.
    const QString reason = writer.error() == QImageWriter::DeviceError
                               ? QStringLiteral("无法写入文件 ") + fileName
                               : QStringLiteral("图片无法写成位图");
    MessageBox(QStringLiteral("图片保存失败：") + reason, CaptionError, Buttons::Ok, Icon::Error);
    return false;
}

} // namespace vcl
