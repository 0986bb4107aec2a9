#pragma once

#include <QString>

// The account windows' messages, all captioned "提示".
void ShowAccountRefusal(const QString &text);
void ShowAccountSuccess(const QString &text);
