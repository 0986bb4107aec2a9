#pragma once

#include <QString>

#include <optional>

class QLabel;

// Lets the user choose a picture file, copies it into "photo" (CopyMemberPhoto with the
// prefix) and shows it in the box. The stored path, or nothing when cancelled or refused
// ("图片格式不支持，请重选择。" for a file that is no picture; the copy's failure is said too).
std::optional<QString> PickPhoto(QLabel &box, const QString &namePrefix = QString());
