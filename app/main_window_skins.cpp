/*
 * Builds the main window's skins from a palette table. SkinStyleSheet picks one palette and
 * substitutes its five colours into a single Qt style sheet, and SkinCaption gives each skin's
 * menu name. Caption i names palette i, so both lists must keep SkinCount entries in the same
 * order.
 */
#include "app/main_window_skins.h"

#include <QStringList>

namespace {

// Five colour strings, substituted into the style sheet as %1 to %5 in field order.
struct Palette {
    const char *window;
    const char *panel;
    const char *accent;
    const char *text;
    // Background of the boxes one types into.
    const char *field;
};

// Background, panel, accent (selected tab, buttons) and text colours of each skin.
constexpr Palette Palettes[SkinCount] = {
    {"#eef3fa", "#dbe6f4", "#3a6ea5", "#1b2a3a", "#ffffff"},
    {"#f4f1ea", "#e6dfd0", "#8a6d3b", "#2e2618", "#ffffff"},
    {"#edf6ee", "#d6ead8", "#3f8f4f", "#1c2e1f", "#ffffff"},
    {"#f6eef3", "#ead6e2", "#9b4a7a", "#2e1a26", "#ffffff"},
    {"#eef5f7", "#d4e8ee", "#2f8aa0", "#17282d", "#ffffff"},
    {"#f7f3ec", "#efe2c9", "#c07a1a", "#2f2412", "#ffffff"},
    {"#f0f0f0", "#dcdcdc", "#505050", "#202020", "#ffffff"},
    {"#eef0f8", "#d8dcf0", "#4a55a8", "#1c1f35", "#ffffff"},
    {"#f8eeee", "#f0d8d8", "#b03a3a", "#331a1a", "#ffffff"},
    {"#2b2f36", "#3a404a", "#5b9bd5", "#e8ecf0", "#1f2329"},
};

} // namespace

QString SkinCaption(int index)
{
    static const QStringList captions = {
        QStringLiteral("皮肤一"), QStringLiteral("皮肤二"), QStringLiteral("皮肤三"),
        QStringLiteral("皮肤四"), QStringLiteral("皮肤五"), QStringLiteral("皮肤六"),
        QStringLiteral("皮肤七"), QStringLiteral("皮肤八"), QStringLiteral("皮肤九"),
        QStringLiteral("皮肤十")};
    // QStringList::value returns an empty string for an index outside the list, such as -1 or 10.
    return captions.value(index);
}

QString SkinStyleSheet(int index)
{
    // An index out of range falls back to the first palette. Index 12 is styled as skin one, while
    // SkinCaption(12) is empty.
    const Palette &palette = Palettes[index >= 0 && index < SkinCount ? index : 0];
    // The placeholders are window (%1), panel (%2), accent (%3), text (%4) and field (%5). The
    // multi-argument arg replaces them in one pass, so the colour text inserted is not scanned for
    // further placeholders. Panel3 and Panel5 match widgets by object name.
    return QStringLiteral(
               "QMainWindow, QDialog { background: %1; color: %4; }"
               // Every label, box and menu takes the skin's text colour, not the system's.
               "QWidget { color: %4; }"
               "QMenuBar, QMenu, QHeaderView::section { background: %2; color: %4; }"
               "QMenu::item:selected, QMenuBar::item:selected { background: %3; color: white; }"
               "QLineEdit, QSpinBox, QDateEdit, QDateTimeEdit, QComboBox, QTextEdit,"
               " QPlainTextEdit, QAbstractItemView { background: %5; color: %4;"
               " selection-background-color: %3; selection-color: white; }"
               "QFrame#Panel3, QStatusBar { background: %2; color: %4; }"
               "QTabWidget::pane { border: 1px solid %3; background: %1; }"
               "QTabBar::tab { background: %2; color: %4; padding: 5px 10px; }"
               "QTabBar::tab:selected { background: %3; color: white; }"
               "QPushButton, QToolButton { background: %2; color: %4; border: 1px solid %3;"
               " border-radius: 3px; padding: 3px 10px; }"
               "QPushButton:hover, QToolButton:hover { background: %1; }"
               "QFrame#Panel5 { background: %2; color: %3; font-size: 18px; }")
        .arg(QString::fromLatin1(palette.window), QString::fromLatin1(palette.panel),
             QString::fromLatin1(palette.accent), QString::fromLatin1(palette.text),
             QString::fromLatin1(palette.field));
}
