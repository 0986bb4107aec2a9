#pragma once

#include <QString>

class QWidget;
class TSmsTab;
class TPhrasePage;
class THolidayPage;

struct PhrasePages {
    TPhrasePage *phrases = nullptr;
    THolidayPage *holidays = nullptr;
};

// Puts the phrase library and the holiday list on pages 2 and 3 of the SMS tab, adds their
// side buttons and connects the send page's "保存到短信库".
PhrasePages AttachPhrasePages(TSmsTab &tab);

// "保存常用短语" for a message (and a web message's encoded page): true when it was stored.
bool SaveToPhraseLibrary(const QString &text, const QString &page, QWidget *parent);

// Attaches the pages to the main window's SMS tab; they are filled at the window's first
// show, once the login opened the databases.
void AttachPhrasesArea();
