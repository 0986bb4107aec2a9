/*
 * Maps a port index to its card image file path and reads that file into a reader-present flag and
 * image bytes. Also builds the image of an erased card with given bytes written at an address.
 */
#include "platform/cardreader/card_image.h"

#include <QFile>
#include <QFileInfo>

namespace cardreader {

QString CardImagePath(const QString &folder, int port)
{
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QStringLiteral("port%1.card").arg(port);
}

PortContents ReadPort(const QString &path)
{
    PortContents contents;
    // A missing path and a file that cannot be opened both read as no reader on that port.
    if (!QFileInfo(path).isFile())
        return contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    contents.readerPresent = true;
    // A card image is small; anything far larger is no card this reader knows.
    contents.image = file.read(CardTypeSize + 64 * 1024);
    return contents;
}

QByteArray ComposeCardImage(QByteArrayView type, int memorySize, int address,
                            const QByteArray &bytes)
{
    QByteArray memory(memorySize, '\xff');
    memory.replace(address, bytes.size(), bytes);
    // left() keeps the memory at memorySize bytes even if the bytes reach past its end.
    return type.toByteArray().left(CardTypeSize) + memory.left(memorySize);
}

} // namespace cardreader
