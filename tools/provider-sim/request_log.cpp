#include "tools/provider-sim/request_log.h"

#include <algorithm>

namespace providersim {

namespace {

// A fresh copy with every text cut; the characters it keeps are added to `characters`.
// Built anew rather than changed in place, so none of the long texts stays behind in it.
QJsonValue cutCopy(const QJsonValue &value, qsizetype *characters)
{
    if (value.isObject()) {
        QJsonObject copy;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            *characters += it.key().size();
            copy.insert(it.key(), cutCopy(it.value(), characters));
        }
        return copy;
    }
    if (value.isArray()) {
        QJsonArray copy;
        for (const QJsonValue &item : value.toArray())
            copy.append(cutCopy(item, characters));
        return copy;
    }
    if (!value.isString())
        return value;
    const QString cut = RequestLog::shortened(value.toString());
    *characters += cut.size();
    return cut;
}

const QString CutMark = QStringLiteral("…(");
const QString CutEnd = QStringLiteral(" more characters)");

} // namespace

RequestLog::RequestLog(qsizetype entryLimit, qsizetype characterLimit)
    : m_entryLimit(std::max<qsizetype>(1, entryLimit)),
      m_characterLimit(std::max<qsizetype>(1, characterLimit))
{
}

void RequestLog::append(const QJsonObject &entry)
{
    Entry kept;
    kept.object = cutCopy(entry, &kept.characters).toObject();
    m_characters += kept.characters;
    m_entries.push_back(std::move(kept));
    // The newest entry stays even alone over the limit: it is cut, so it is bounded too.
    while (m_entries.size() > 1
           && (static_cast<qsizetype>(m_entries.size()) > m_entryLimit
               || m_characters > m_characterLimit)) {
        m_characters -= m_entries.front().characters;
        m_entries.pop_front();
    }
}

QString RequestLog::shortened(const QString &text)
{
    if (text.size() <= TextLimit)
        return text;
    const QStringView rest = QStringView(text).sliced(TextLimit);
    if (rest.size() < 32 && rest.startsWith(CutMark) && rest.endsWith(CutEnd))
        return text;
    return text.left(TextLimit) + CutMark + QString::number(text.size() - TextLimit) + CutEnd;
}

void RequestLog::clear()
{
    m_entries.clear();
    m_characters = 0;
}

QJsonArray RequestLog::entries() const
{
    QJsonArray array;
    for (const Entry &entry : m_entries)
        array.append(entry.object);
    return array;
}

} // namespace providersim
