#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The shop's receipt layout, kept as files under images/ of the home folder by the
// receipt settings window. GBK files are read as GBK; a file that is valid UTF-8 as UTF-8.
struct ReceiptLayout {
    // images/tit.ini: the title.
    QString Title;
    // images/lxfs.ini: the contact lines after the date.
    QStringList ContactLines;
    // images/endstr.ini: the closing lines.
    QStringList ClosingLines;
    // images/printlogo.bmp; null when missing or unreadable.
    QImage Logo;
};

// A missing layout file counts as empty.
ReceiptLayout ReadReceiptLayout(const QString &appPath);

// How a window compares images/xpdy.ini with "1".
enum class ReceiptDefaultRule {
    // The text as stored.
    Exact,
    // Surrounding blanks and line breaks ignored.
    Trimmed,
};

// Whether receipts are printed by default; a missing images/xpdy.ini counts as "0".
bool ReceiptPrintedByDefault(const QString &appPath, ReceiptDefaultRule rule);
