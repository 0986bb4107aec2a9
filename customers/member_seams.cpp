/*
 * Keeps the installed card reader and folder opener in statics that start empty. Each public call
 * uses the installed function if there is one, and otherwise falls back to reading the card with
 * MemberWrongCardText or opening the folder through QDesktopServices.
 */
#include "customers/member_seams.h"

#include "data/member_card_reading.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

MemberCardReader &cardReader()
{
    // Created on first use, so installing a reader before any read works.
    static MemberCardReader reader;
    return reader;
}

FolderOpener &folderOpener()
{
    static FolderOpener opener;
    return opener;
}

} // namespace

std::optional<QString> ReadMemberCard()
{
    if (cardReader())
        return cardReader()();
    return ReadMemberCard(MemberWrongCardText);
}

void SetMemberCardReader(MemberCardReader reader)
{
    cardReader() = std::move(reader);
}

void OpenRecordingFolder(const QString &folder)
{
    if (folderOpener())
        folderOpener()(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void SetFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}
