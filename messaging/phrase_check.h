#pragma once

#include <QString>

// The provider's check of a text for refused phrases before a send: true when it passes;
// otherwise the operator has been told why.
bool PhrasesAcceptedForSend(const QString &text);

// The "语法检测" command: tells the operator whether the text passes the check.
void ShowPhraseCheck(const QString &text);
