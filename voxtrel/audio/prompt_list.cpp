#include "voxtrel/audio/prompt_list.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/audio/play_file_path.h"
#include "voxtrel/support/regular_file.h"

namespace voxtrel::audio {

namespace {

constexpr int32_t kLargestNumberKey = 99999999;

bool Digit(char character)
{
    return character >= '0' && character <= '9';
}

// The value of a key's leading digits, held below overflow.
int32_t NumberKey(const std::string &key)
{
    int32_t value = 0;
    for (size_t i = 0; i < key.size() && Digit(key[i]); ++i) {
        value = value * 10 + (key[i] - '0');
        if (value > kLargestNumberKey)
            return kLargestNumberKey;
    }
    return value;
}

} // namespace

PromptList::PromptList(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

bool PromptList::Load(const char *path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.clear();
    if (path == nullptr || *path == '\0')
        return false;
    std::string resolved(path);
    if (!AbsolutePlayPath(resolved) && m_programFolder.size() + resolved.size() <= kMaximumPath)
        resolved = m_programFolder + resolved;
    const std::optional<std::string> text = ReadRegularFile(resolved.c_str(), kMaximumListBytes);
    if (!text)
        return false;
    TableBuilder table;
    for (size_t start = 0; start <= text->size();) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        // A line too long for the table is dropped whole.
        if (end - start <= kMaximumLine && !table.Add(text->substr(start, end - start)))
            return false;
        start = end + 1;
    }
    m_entries = table.Take();
    return true;
}

// Builds the table in the order that adding the lines one by one gives, in time linear in
// the lines: a numeric key goes in front of the table; a word key goes after the last
// entry, walking back over words at least as long as it, stopping at a shorter word, at a
// number, or at entry 0, which is never passed.
//
// Walked that way the words other than the first of the file always run from shorter to
// longer, the later of two of one length first. The first word stays in front of them until
// a number comes; after that a word goes in front of it when it is no longer than the first
// word and no longer than every word behind it, so the words in front of it are the
// shortest ones.
bool PromptList::TableBuilder::Add(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const size_t comma = line.find(',');
    if (line.size() < 3 || comma == std::string::npos || comma == 0)
        return true;
    if (m_numbers.size() + m_words.size() + (m_firstWord ? 1 : 0) >= kMaximumEntries)
        return false;
    Entry entry;
    entry.key = line.substr(0, comma);
    entry.path = line.substr(comma + 1);
    if (Digit(entry.key[0])) {
        entry.number = NumberKey(entry.key);
        m_numbers.push_back(std::move(entry));
        return true;
    }
    if (!m_firstWord) {
        m_firstWord = std::move(entry);
        return true;
    }
    const size_t length = entry.key.size();
    if (!m_numbers.empty() && length <= m_firstWord->key.size() && length <= m_shortestBehind)
        ++m_wordsInFront;
    else
        m_shortestBehind = std::min(m_shortestBehind, length);
    m_words.push_back(std::move(entry));
    return true;
}

std::vector<PromptList::Entry> PromptList::TableBuilder::Take()
{
    std::vector<Entry> table;
    table.reserve(m_numbers.size() + m_words.size() + 1);
    for (auto number = m_numbers.rbegin(); number != m_numbers.rend(); ++number)
        table.push_back(std::move(*number));
    // The words by length, the later line first among those of one length (a counting sort).
    std::vector<size_t> starts(kMaximumLine + 2, 0);
    for (const Entry &word : m_words)
        ++starts[word.key.size() + 1];
    for (size_t length = 1; length < starts.size(); ++length)
        starts[length] += starts[length - 1];
    std::vector<Entry> sorted(m_words.size());
    for (auto word = m_words.rbegin(); word != m_words.rend(); ++word) {
        const size_t at = starts[word->key.size()]++;
        sorted[at] = std::move(*word);
    }
    for (size_t index = 0; index < sorted.size(); ++index) {
        if (index == m_wordsInFront && m_firstWord)
            table.push_back(std::move(*m_firstWord));
        table.push_back(std::move(sorted[index]));
    }
    if (m_wordsInFront == sorted.size() && m_firstWord)
        table.push_back(std::move(*m_firstWord));
    return table;
}

int32_t PromptList::FindKey(const char *text, size_t length) const
{
    if (text == nullptr)
        return -1;
    std::string key(text, length);
    if (key == ".")
        key = "dot";
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].key == key)
            return static_cast<int32_t>(index);
    }
    return -1;
}

int32_t PromptList::FindNumber(int32_t value) const
{
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].number == value)
            return static_cast<int32_t>(index);
    }
    return -1;
}

std::string PromptList::Path(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return std::string();
    return m_entries[static_cast<size_t>(index)].path;
}

std::optional<std::string> PromptList::Convert(const char *text, char separator)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_entries.empty() || text == nullptr)
        return std::nullopt;
    Tokenize(text);
    SplitWords();
    m_indexes.clear();
    for (const Token &token : m_tokens) {
        if (token.mark == Mark::Amount)
            ReadAmount(token.text);
        else if (token.mark == Mark::Plain)
            ReadDigits(token.text, 0);
        else
            Append(FindKey(token.text.data(), token.text.size()));
    }
    if (m_indexes.empty())
        return std::nullopt;
    std::string result;
    for (int32_t index : m_indexes) {
        const std::string &path = m_entries[static_cast<size_t>(index)].path;
        if (!path.empty())
            result += path + separator;
    }
    return result;
}

void PromptList::Tokenize(const std::string &text)
{
    m_tokens.clear();
    size_t textStart = 0;
    size_t runStart = 0;
    size_t run = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (Digit(character) || (character == '.' && run > 0)) {
            if (run == 0) {
                if (at > textStart)
                    m_tokens.push_back({false, Mark::None, text.substr(textStart, at - textStart)});
                runStart = at;
            }
            ++run;
            continue;
        }
        if (run == 0)
            continue;
        const bool bracketed = runStart > 0 && text[runStart - 1] == '<' && character == '>';
        m_tokens.push_back(
            {true, bracketed ? Mark::Amount : Mark::Plain, text.substr(runStart, run)});
        textStart = bracketed ? at + 1 : at;
        run = 0;
    }
    if (run > 0)
        m_tokens.push_back({true, Mark::Plain, text.substr(runStart, run)});
    else if (textStart < text.size())
        m_tokens.push_back({false, Mark::None, text.substr(textStart)});
}

void PromptList::SplitWords()
{
    // Longest keys first, so that a word is not cut into the shorter words it holds.
    for (size_t index = m_entries.size(); index > 1; --index) {
        const Entry &entry = m_entries[index - 1];
        if (entry.number >= 0)
            break;
        bool plainLeft = false;
        for (const Token &token : m_tokens)
            plainLeft = plainLeft || !token.recognised;
        if (!plainLeft)
            break;
        SplitAt(entry.key);
    }
}

void PromptList::SplitAt(const std::string &key)
{
    std::vector<Token> split;
    for (Token &token : m_tokens) {
        if (token.recognised) {
            split.push_back(std::move(token));
            continue;
        }
        size_t from = 0;
        for (size_t found = token.text.find(key); found != std::string::npos;
             found = token.text.find(key, from)) {
            if (found > from)
                split.push_back({false, Mark::None, token.text.substr(from, found - from)});
            split.push_back({true, Mark::None, key});
            from = found + key.size();
        }
        if (from < token.text.size())
            split.push_back({false, Mark::None, token.text.substr(from)});
    }
    m_tokens = std::move(split);
}

void PromptList::ReadDigits(const std::string &digits, size_t from)
{
    for (size_t at = from; at < digits.size(); ++at) {
        Append(FindKey(digits.data() + at, 1));
    }
}

void PromptList::Append(int32_t index)
{
    // A prompt the table lacks is left out.
    if (index >= 0)
        m_indexes.push_back(index);
}

} // namespace voxtrel::audio
