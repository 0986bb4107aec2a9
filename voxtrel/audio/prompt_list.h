#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace voxtrel::audio {

// Spoken prompts chosen for a text. The table comes from a file of lines
// "key,path": keys of digits name the prompts of numbers, the others words.
// A text becomes the list of prompt files that say it: its words, plain
// numbers digit by digit and numbers in angle brackets as a Chinese amount
// with 十, 百, 千, 万 and 亿. Keys and texts are GBK bytes, compared as bytes.
class PromptList {
public:
    static constexpr size_t kMaximumLine = 511;
    static constexpr size_t kMaximumPath = 260;
    // A list file larger than this, or with more entries, is refused whole.
    static constexpr size_t kMaximumListBytes = 8 * 1024 * 1024;
    static constexpr size_t kMaximumEntries = 100000;

    // Relative list files are taken under `programFolder`.
    explicit PromptList(std::string programFolder);

    // Replaces the table with the file's lines; false when it cannot be read, is
    // not a regular file or is past the bounds above (the table is then empty).
    bool Load(const char *path);
    // Each prompt file followed by the separator; nothing when the table is
    // empty or no prompt fits.
    std::optional<std::string> Convert(const char *text, char separator);

    // The first `length` bytes of text as a key ("." is looked up as "dot");
    // its table index or -1.
    int32_t FindKey(const char *text, size_t length) const;
    int32_t FindNumber(int32_t value) const;
    // Empty for an index outside the table.
    std::string Path(int32_t index) const;
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        int32_t number = -1;
        std::string key;
        std::string path;
    };
    enum class Mark { None, Plain, Amount };
    struct Token {
        bool recognised = false;
        Mark mark = Mark::None;
        std::string text;
    };

    class TableBuilder {
    public:
        // False when the table would grow past its bound.
        bool Add(std::string line);
        std::vector<Entry> Take();

    private:
        std::vector<Entry> m_numbers; // in the order of the file
        std::optional<Entry> m_firstWord;
        std::vector<Entry> m_words; // the other words, in the order of the file
        size_t m_wordsInFront = 0;  // of the first word
        size_t m_shortestBehind = SIZE_MAX;
    };

    void Tokenize(const std::string &text);
    void SplitWords();
    void SplitAt(const std::string &key);
    void ReadDigits(const std::string &digits, size_t from);
    void ReadAmount(const std::string &number);
    void ReadGroup(int32_t group, int32_t unit, bool &said);
    void Append(int32_t index);
    void RemoveTrailingZero();

    const std::string m_programFolder;
    std::mutex m_lock;
    std::vector<Entry> m_entries;
    std::vector<Token> m_tokens;
    std::vector<int32_t> m_indexes;
};

} // namespace voxtrel::audio
