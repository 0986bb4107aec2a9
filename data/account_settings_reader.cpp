#include "data/account_settings_reader.h"

#include <QSettings>

QString ReadAccountSystemSetting(const QString &accountFolder, const QString &key,
                                 const QString &defaultValue)
{
    QSettings settings(accountFolder + QStringLiteral("config.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("system"));
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    // A value with commas comes back as a list; the file holds it as one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}
