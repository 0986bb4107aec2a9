/*
 * Keeps an ini file as its list of lines and answers every read and write by scanning them, so
 * lines that no write touches are saved back as they were decoded. Sections and keys match without
 * regard to case, and the first matching key line in file order is the one read, changed or
 * deleted. Writes only mark the object dirty; updateFile, or the destructor, joins the lines with
 * the line end found on reading and saves them through QSaveFile. A file that exists but could not
 * be read is never overwritten.
 */
#include "core/ini_file.h"

#include "core/datetime_text.h"
#include "core/gbk_text.h"

#include <QFile>
#include <QSaveFile>

#include <limits>
#include <optional>

namespace {

// The name of a "[section]" line.
std::optional<QString> sectionOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // The name ends at the first ']' and anything after it is ignored: "[a] ; note" names section
    // "a".
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool isComment(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The key of a "key=value" line; nothing for comments and lines without "=".
std::optional<QString> keyOf(const QString &line)
{
    if (isComment(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    // An '=' in the first column gives no key, so "=x" is not a key line.
    if (equals <= 0)
        return std::nullopt;
    const QString key = line.left(equals).trimmed();
    // A '[' line without a closing ']' is no section, and this keeps it from being read as a key
    // either.
    if (key.isEmpty() || key.startsWith(u'['))
        return std::nullopt;
    return key;
}

bool sameName(const QString &left, const QString &right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

bool isValidName(const QString &name)
{
    // A name holding '=', a bracket or a line break could not be found again as the same section
    // or key once written.
    return !name.trimmed().isEmpty() && !name.contains(u'=') && !name.contains(u'\n')
           && !name.contains(u'\r') && !name.contains(u'[') && !name.contains(u']');
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    // A missing file counts as empty and can be created by a save; only an existing file that
    // fails to read is marked unreadable.
    if (!file.exists())
        return;
    // Set before each attempt, so every early return below leaves the file marked unreadable.
    m_unreadable = true;
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    m_unreadable = false;
    const QString text = DecodeTextFile(bytes);
    m_wasRead = true;
    // A single CR LF anywhere makes the whole file be written back with CR LF.
    if (text.contains(QLatin1String("\r\n")))
        m_lineEnd = QStringLiteral("\r\n");
    // Splitting on LF and then chopping a trailing CR handles LF, CR LF and a mix of the two.
    m_lines = text.split(u'\n');
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // A final line break leaves one empty entry that is no line of the file.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

IniFile::~IniFile()
{
    // The result is dropped here; a caller that must know of a failed save calls updateFile itself
    // first.
    if (m_dirty)
        updateFile();
}

qsizetype IniFile::findKeyLine(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        const QString &line = m_lines.at(index);
        // Each header decides whether the lines after it belong to the asked section, so a section
        // repeated later in the file is searched too.
        if (const std::optional<QString> name = sectionOf(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const std::optional<QString> lineKey = keyOf(line);
        if (lineKey && sameName(*lineKey, key))
            return index;
    }
    return -1;
}

std::optional<QString> IniFile::rawValue(const QString &section, const QString &key) const
{
    const qsizetype index = findKeyLine(section, key);
    if (index < 0)
        return std::nullopt;
    const QString &line = m_lines.at(index);
    // Everything after the first '=' is the value: "a=b=c" reads as "b=c".
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    // Only a value quoted at both ends loses its quotes: "\"x" stays as it is, and a pair of
    // quotes alone gives an empty value.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool IniFile::sectionExists(const QString &section) const
{
    for (const QString &line : m_lines) {
        const std::optional<QString> name = sectionOf(line);
        if (name && sameName(*name, section))
            return true;
    }
    return false;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKeyLine(section, key) >= 0;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    bool inSection = false;
    for (const QString &line : m_lines) {
        if (const std::optional<QString> name = sectionOf(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        const std::optional<QString> key = inSection ? keyOf(line) : std::nullopt;
        // A key repeated in the section is listed once, spelled as it first appears.
        if (key && !keys.contains(*key, Qt::CaseInsensitive))
            keys.append(*key);
    }
    return keys;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const std::optional<QString> value = rawValue(section, key);
    return value ? *value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> value = rawValue(section, key);
    if (!value)
        return defaultValue;
    bool ok = false;
    qlonglong number = 0;
    // "0x1F" reads as 31; "0x" alone falls through to decimal parsing, fails, and gives the
    // default.
    if (value->startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && value->size() > 2)
        number = value->mid(2).toLongLong(&ok, 16);
    else
        number = value->toLongLong(&ok, 10);
    // Parsed as 64-bit first, so a value beyond int gives the default rather than wrapping:
    // "3000000000" gives the default.
    if (!ok || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // "2" reads as true; "yes" is not a number and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QDate IniFile::readDate(const QString &section, const QString &key,
                        const QDate &defaultValue) const
{
    const std::optional<QString> value = rawValue(section, key);
    if (!value)
        return defaultValue;
    const std::optional<QDate> date = datetime::ParseDate(*value);
    return date && date->isValid() ? *date : defaultValue;
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key,
                                const QDateTime &defaultValue) const
{
    const std::optional<QString> value = rawValue(section, key);
    if (!value)
        return defaultValue;
    const std::optional<QDateTime> dateTime = datetime::ParseDateTime(*value);
    return dateTime && dateTime->isValid() ? *dateTime : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!isValidName(section) || !isValidName(key) || value.contains(u'\n')
        || value.contains(u'\r'))
        return false;
    const qsizetype index = findKeyLine(section, key);
    if (index >= 0) {
        const QString &line = m_lines.at(index);
        // The key keeps its spelling in the file and only the value is replaced; an unchanged line
        // leaves the file clean.
        const QString newLine = line.left(line.indexOf(u'=')).trimmed() + u'=' + value;
        if (newLine != line) {
            m_lines[index] = newLine;
            m_dirty = true;
        }
        return true;
    }
    m_dirty = true;
    const QString newLine = key.trimmed() + u'=' + value;
    // After the last key line of the section, or a new section at the end.
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype lineIndex = 0; lineIndex < m_lines.size(); ++lineIndex) {
        const QString &line = m_lines.at(lineIndex);
        if (const std::optional<QString> name = sectionOf(line)) {
            // Only the first matching section takes the new key; the scan stops at the next header
            // after it.
            if (insertAt >= 0)
                break;
            inSection = sameName(*name, section);
            if (inSection)
                insertAt = lineIndex + 1;
            continue;
        }
        if (inSection && !line.trimmed().isEmpty() && !isComment(line))
            insertAt = lineIndex + 1;
    }
    if (insertAt >= 0) {
        m_lines.insert(insertAt, newLine);
        return true;
    }
    // Without such a section, its header and the key are added at the end of the file.
    m_lines.append(u'[' + section.trimmed() + u']');
    m_lines.append(newLine);
    return true;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    // An empty value reads back as the caller's default in readDate, since it does not parse.
    return writeString(section, key, value.isValid() ? datetime::DateText(value) : QString());
}

bool IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    return writeString(section, key,
                       value.isValid() ? datetime::StoredDateTime(value) : QString());
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const qsizetype index = findKeyLine(section, key);
    if (index < 0)
        return;
    // Only the first matching line goes; a repeated key further down is then what later reads
    // find.
    m_lines.removeAt(index);
    m_dirty = true;
}

bool IniFile::updateFile()
{
    m_error.clear();
    if (m_unreadable) {
        m_error = QStringLiteral("cannot read %1; not overwriting it").arg(m_fileName);
        return false;
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // Owner-only permissions are set on the file being written and again on the final name after
    // commit.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text;
    for (const QString &line : m_lines)
        text += line + m_lineEnd;
    // Always UTF-8, whatever the file was read as: a GBK file becomes UTF-8 on its first save.
    file.write(text.toUtf8());
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    QFile::setPermissions(m_fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_dirty = false;
    // The file now exists with this content, so wasRead reports true from here on.
    m_wasRead = true;
    return true;
}
