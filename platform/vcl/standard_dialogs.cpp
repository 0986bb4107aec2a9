/*
 * Installs Qt's Chinese translations for its own dialogs, makes Chinese (China) the default locale
 * and makes sure an icon theme is named for the file dialog.
 */
#include "platform/vcl/standard_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

bool UseChineseStandardDialogs(QApplication &application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool loaded = true;
    // A catalogue that fails to load is deleted instead of installed and makes the result false,
    // while the other one is still tried.
    for (const char *catalogue : {"qtbase_zh_CN", "qtmultimedia_zh_CN"}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(QString::fromLatin1(catalogue), folder)) {
            QApplication::installTranslator(translator);
        } else {
            delete translator;
            loaded = false;
        }
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Outside a desktop session Qt finds no theme and the file dialog's buttons stay blank.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    // Icons missing from the chosen theme are looked up in this one.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return loaded;
}

} // namespace vcl
