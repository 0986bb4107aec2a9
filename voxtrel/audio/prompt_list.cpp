#include "voxtrel/audio/prompt_list.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "voxtrel/audio/play_file_path.h"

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

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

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
    std::unique_ptr<FILE, FileCloser> file(std::fopen(resolved.c_str(), "rb"));
    if (file == nullptr)
        return false;
    std::string line;
    bool overlong = false;
    for (int character = std::fgetc(file.get());; character = std::fgetc(file.get())) {
        if (character != EOF && character != '\n') {
            // A line too long for the table is dropped whole.
            overlong = overlong || line.size() >= kMaximumLine;
            if (!overlong)
                line.push_back(static_cast<char>(character));
            continue;
        }
        if (!overlong)
            AddLine(std::move(line));
        line.clear();
        overlong = false;
        if (character == EOF)
            break;
    }
    return true;
}

void PromptList::AddLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const size_t comma = line.find(',');
    if (line.size() < 3 || comma == std::string::npos || comma == 0)
        return;
    Entry entry;
    entry.key = line.substr(0, comma);
    entry.path = line.substr(comma + 1);
    if (Digit(entry.key[0])) {
        entry.number = NumberKey(entry.key);
        m_entries.insert(m_entries.begin(), std::move(entry));
        return;
    }
    // Word keys run from shorter to longer towards the end; entry 0 stays put.
    size_t at = m_entries.size();
    while (at > 1 && m_entries[at - 1].number < 0 &&
           m_entries[at - 1].key.size() >= entry.key.size())
        --at;
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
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
