#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of a text that a user imports (a file of members, goods or numbers, or pasted
// text), read the one way every text import shares.
//
// Encodings: UTF-16 with its byte-order mark (either order), UTF-8 with or without its mark,
// else GBK as older programs write it. CR, LF and CR LF each end a line; the empty piece after
// a final line end is no line. A line holding a NUL, or longer than MaxImportLineBytes, is
// refused: it is left out and its number is kept so the user can be told.
struct ImportTextLines {
    // The lines kept, in file order.
    QStringList lines;
    // Lines (kept ones) that held bytes not valid in the encoding read; those bytes read as
    // U+FFFD.
    int undecodableLines = 0;
    // 1-based numbers of the refused lines.
    QList<int> nulLines;
    QList<int> longLines;

    // What the user is told about the refused and damaged lines, one sentence each; empty
    // when the text was read whole.
    QStringList notes() const;
};

// The longest line an import takes, in bytes of the file (in UTF-8 bytes for pasted text):
// far above any row of members, goods or numbers, far below what would stall the window.
inline constexpr int MaxImportLineBytes = 64 * 1024;

ImportTextLines ReadImportText(const QByteArray &bytes);
// Pasted text: the same line ends and refusals; there is no encoding to get wrong.
ImportTextLines SplitImportText(const QString &text);
