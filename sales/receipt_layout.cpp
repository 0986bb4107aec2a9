#include "sales/receipt_layout.h"

#include "core/gbk_text.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString imagesPath(const QString &appPath, const QString &fileName)
{
    return appPath + QStringLiteral("images/") + fileName;
}

// The whole text of a layout file; empty when it is missing or unreadable.
QString readLayoutText(const QString &appPath, const QString &fileName)
{
    QFile file(imagesPath(appPath, fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return DecodeTextFile(file.readAll());
}

// Lines as a memo holds them: a final line break ends the last line and adds none.
QStringList textLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

ReceiptLayout ReadReceiptLayout(const QString &appPath)
{
    ReceiptLayout layout;
    // The whole text is the title; the break that ends its last line is no part of it.
    layout.Title = readLayoutText(appPath, QStringLiteral("tit.ini"));
    if (layout.Title.endsWith(QLatin1String("\r\n")))
        layout.Title.chop(2);
    else if (layout.Title.endsWith(u'\n') || layout.Title.endsWith(u'\r'))
        layout.Title.chop(1);
    layout.ContactLines = textLines(readLayoutText(appPath, QStringLiteral("lxfs.ini")));
    layout.ClosingLines = textLines(readLayoutText(appPath, QStringLiteral("endstr.ini")));
    const QString logoPath = imagesPath(appPath, QStringLiteral("printlogo.bmp"));
    if (QFile::exists(logoPath))
        layout.Logo = QImage(logoPath);
    return layout;
}

bool ReceiptPrintedByDefault(const QString &appPath, ReceiptDefaultRule rule)
{
    QString text = readLayoutText(appPath, QStringLiteral("xpdy.ini"));
    if (rule == ReceiptDefaultRule::Trimmed)
        text = text.trimmed();
    return text == QLatin1String("1");
}
