/*
 * Lets the user pick a picture, copies it into "photo" and shows it.
 */
#include "customers/photo_picker.h"

#include "customers/member_photo.h"
#include "platform/vcl/dialogs.h"

#include <QLabel>
#include <QPixmap>

std::optional<QString> PickPhoto(QLabel &box, const QString &namePrefix)
{
    const QString file = vcl::OpenFileName(
        QStringLiteral("选择图片"), QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png *.gif)"));
    if (file.isEmpty())
        return std::nullopt;
    QPixmap picture;
    // The file is loaded before copying, so a file that is not a picture is never copied.
    if (!picture.load(file)) {
        vcl::MessageBox(QStringLiteral("图片格式不支持，请重选择。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Information);
        return std::nullopt;
    }
    const QString stored = CopyMemberPhoto(file, namePrefix);
    if (stored.isEmpty()) {
        vcl::MessageBox(QStringLiteral("照片复制失败。"), vcl::CaptionNotice, vcl::Buttons::Ok,
                        vcl::Icon::Error);
        return std::nullopt;
    }
    // Scaled to the box's current size, keeping the aspect ratio.
    box.setPixmap(picture.scaled(box.size(), Qt::KeepAspectRatio));
    return stored;
}
