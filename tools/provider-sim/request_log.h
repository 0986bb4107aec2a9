#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <deque>

namespace providersim {

// The newest requests as the log shows them. Each text is cut to a length that still holds a
// whole batch of 600 numbers, and only the cut text is kept. The oldest entries go when
// there are more than the entry limit, or more characters in all than the character limit.
class RequestLog {
public:
    static constexpr qsizetype TextLimit = 16384;
    static constexpr qsizetype DefaultEntryLimit = 1000;
    static constexpr qsizetype DefaultCharacterLimit = 4 * 1024 * 1024;

    explicit RequestLog(qsizetype entryLimit = DefaultEntryLimit,
                        qsizetype characterLimit = DefaultCharacterLimit);

    void append(const QJsonObject &entry);
    // A text as the log keeps it; a text so cut is kept as it is.
    static QString shortened(const QString &text);
    void clear();
    QJsonArray entries() const;
    // Characters of the keys and texts kept.
    qsizetype characters() const { return m_characters; }

private:
    struct Entry {
        QJsonObject object;
        qsizetype characters = 0;
    };

    std::deque<Entry> m_entries;
    qsizetype m_entryLimit;
    qsizetype m_characterLimit;
    qsizetype m_characters = 0;
};

} // namespace providersim
