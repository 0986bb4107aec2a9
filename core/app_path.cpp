/*
 * Resolves the home folder from the command line, then the environment variable, then a default
 * under the user's home. It also strips the --home option from the parameters passed on.
 */
#include "core/app_path.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withTrailingSlash(QString path)
{
    // With /opt as the working folder, "data/../x" becomes "/opt/x/".
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

QString ResolveAppPath(const QStringList &arguments)
{
    // Index 0 is the program name; the first --home found wins.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        // A trailing "--home" with no value is skipped here and the search goes on.
        if (argument == QLatin1String("--home") && index + 1 < arguments.size())
            return withTrailingSlash(arguments.at(index + 1));
        if (argument.startsWith(QLatin1String("--home=")))
            return withTrailingSlash(argument.mid(7));
    }
    const QString fromEnvironment = qEnvironmentVariable("TELVORO_HOME");
    if (!fromEnvironment.isEmpty())
        return withTrailingSlash(fromEnvironment);
    return withTrailingSlash(QDir::homePath() + QStringLiteral("/.local/share/telvoro"));
}

QStringList ProgramParameters(const QStringList &arguments)
{
    QStringList parameters;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == QLatin1String("--home")) {
            // Skips the folder that follows "--home" as well.
            ++index;
            continue;
        }
        if (argument.startsWith(QLatin1String("--home=")))
            continue;
        parameters.append(argument);
    }
    return parameters;
}
