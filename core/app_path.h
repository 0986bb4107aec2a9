#pragma once

#include <QString>
#include <QStringList>

// The program's home folder: --home DIR, else $TELVORO_HOME, else ~/.local/share/telvoro/.
// Always absolute, with a trailing "/".
QString ResolveAppPath(const QStringList &arguments);
// The arguments without the program name and without "--home DIR".
QStringList ProgramParameters(const QStringList &arguments);
