#include "customers/member_seams.h"

#include "platform/vcl/dialogs.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

MemberCardReader &cardReader()
{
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
    vcl::MessageBox(
        QStringLiteral("串口打开失败,确认IC读卡器是否打开？或请把读卡器线接到串口1上！"));
    return std::nullopt;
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
