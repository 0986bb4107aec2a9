#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// An ini file that behaves like a Windows one: sections and keys are found without regard
// to case, a missing or unreadable key gives the caller's default, and a write changes only
// its own line (a new key goes to the end of its section), keeping comments, unknown keys
// and broken lines as they were. Files are read as UTF-8 (GBK when they are not valid
// UTF-8) and written as UTF-8, owner-only, since they may hold passwords.
//
// Writes are kept in memory until updateFile() or the destructor saves them.
class IniFile {
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const { return m_fileName; }
    // False when the file was missing or could not be read.
    bool wasRead() const { return m_wasRead; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const;

    // The value, trimmed, with one pair of enclosing double quotes removed.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // Decimal or "0x" hexadecimal; anything else (or out of range) gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // A number: 0 is false, any other true; anything else gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // "yyyy-MM-dd"; anything else gives the default.
    QDate readDate(const QString &section, const QString &key, const QDate &defaultValue) const;
    QDateTime readDateTime(const QString &section, const QString &key,
                           const QDateTime &defaultValue) const;

    // False (and nothing changes) for a value with a line break, or an empty or broken key.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    // "1" or "0".
    bool writeBool(const QString &section, const QString &key, bool value);
    // An invalid date is written as an empty value.
    bool writeDate(const QString &section, const QString &key, const QDate &value);
    bool writeDateTime(const QString &section, const QString &key, const QDateTime &value);
    void deleteKey(const QString &section, const QString &key);

    // Saves pending writes; false with errorString() when the file cannot be written.
    bool updateFile();
    QString errorString() const { return m_error; }

private:
    qsizetype findKeyLine(const QString &section, const QString &key) const;
    std::optional<QString> rawValue(const QString &section, const QString &key) const;

    QString m_fileName;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_wasRead = false;
    bool m_dirty = false;
    // The file exists but could not be read: saving over it would lose its content.
    bool m_unreadable = false;
    QString m_error;
};
