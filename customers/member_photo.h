#pragma once

#include <QString>

// Members' photos and goods pictures live in the folder "photo" of the program's home; the
// row keeps the path relative to the home ("photo\" + name, as older rows have it).

// The file of a stored photo path, or empty when the path leaves "photo" ("\" and "/" are
// both separators; "..", absolute paths and other folders are refused).
QString SafeMemberPhotoFile(const QString &storedPath);

// Copies the picture into "photo" as the prefix, the timestamp and its extension ("-2",
// "-3"... after the timestamp when that name is taken; nothing is overwritten). Returns the
// stored path, or empty when the copy failed.
QString CopyMemberPhoto(const QString &sourceFile, const QString &namePrefix = QString());
