#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the member editor reaches outside the program through: the member-card reader and
// the file manager. Tests and the card-reader code install their own.

// Reads the card number of the member IC card; nothing when there is none. Until another
// reader is installed it reads the card reader.
using MemberCardReader = std::function<std::optional<QString>()>;
std::optional<QString> ReadMemberCard();
void SetMemberCardReader(MemberCardReader reader);

// Shows a folder in the file manager.
using FolderOpener = std::function<void(const QString &folder)>;
void OpenRecordingFolder(const QString &folder);
void SetFolderOpener(FolderOpener opener);
