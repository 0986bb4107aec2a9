#pragma once

#include <QString>

// Commands of the command service. Every value is XML-escaped.

// "<Root>", "<Function>ShowAccount</Function>", login and password, "</Root>", CR LF between.
QString ShowAccountCommand(const QString &loginName, const QString &password);
