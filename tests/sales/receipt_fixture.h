#pragma once

#include "tests/support/home_fixture.h"
#include "tests/support/tool_output.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Writes a receipt layout file under images/ of the home folder.
inline void WriteImagesFile(const QString &home, const QString &name, const QByteArray &content)
{
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("images")));
    QFile file(home + QStringLiteral("/images/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The first part not found after the previous ones, blanks aside (a PDF's text loses runs of
// blanks); empty when all stand there in order.
inline QString MissingInOrder(const QString &page, const QStringList &parts)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString text = QString(page).remove(blanks);
    qsizetype from = 0;
    for (const QString &part : parts) {
        const QString wanted = QString(part).remove(blanks);
        from = text.indexOf(wanted, from);
        if (from < 0)
            return part;
        from += wanted.size();
    }
    return QString();
}

// The height of a PDF's page in millimetres; 0 when pdfinfo does not tell it.
inline double PdfPageHeightMillimetres(const QString &pdf)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return size.hasMatch() ? size.captured(2).toDouble() * 25.4 / 72 : 0;
}

// A home folder with the receipt layout files the test writes under images/.
class ReceiptFixture : public HomeFixture {
protected:
    void writeImagesFile(const QString &name, const QByteArray &content)
    {
        WriteImagesFile(homePath(), name, content);
    }
};
