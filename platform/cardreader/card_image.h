#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file of one serial port's reader: no file, no reader on that port; an empty file, a
// reader without a card; else a card image, 4 bytes of card type then the card's memory.
namespace cardreader {

inline constexpr int PortCount = 4;
inline constexpr int CardTypeSize = 4;
inline constexpr char Sle4442Type[] = "4442";
inline constexpr int Sle4442MemorySize = 256;

// "<folder>/port<N>.card"; the folder is given with or without its trailing "/".
QString CardImagePath(const QString &folder, int port);

// What the file of a port holds when it is read.
struct PortContents {
    bool readerPresent = false;
    // Empty when the reader holds no card.
    QByteArray image;
};
PortContents ReadPort(const QString &path);

// The image of a card of the type: its memory (erased, all 0xFF) with the bytes at the
// address.
QByteArray ComposeCardImage(QByteArrayView type, int memorySize, int address,
                            const QByteArray &bytes);

} // namespace cardreader
