#include "platform/excel/xls_records.h"

#include "platform/excel/xls_older_records.h"
#include "platform/excel/xls_record_parts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace excel::xls {
namespace {

bool Fits(std::string_view bytes, std::size_t at, std::size_t count)
{
    return at <= bytes.size() && count <= bytes.size() - at;
}

// Little-endian values; the caller has checked that they fit.
std::uint16_t U16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at])
                                      | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(bytes, at))
           | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

double F64(std::string_view bytes, std::size_t at)
{
    std::uint64_t bits = static_cast<std::uint64_t>(U32(bytes, at))
                         | static_cast<std::uint64_t>(U32(bytes, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- The compound file ----

constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;

class CompoundFile {
public:
    explicit CompoundFile(std::string_view file) : m_file(file) {}

    // The first of the names among the root storage's own streams: a storage inside it (an
    // embedded object) may hold streams of the same names, which are its own.
    std::optional<std::string> stream(std::u16string_view wanted, std::u16string_view other)
    {
        if (!readHeader() || !readFat())
            return std::nullopt;
        const std::optional<std::string> directory =
            chain(m_firstDirectory, m_fat, m_sectorSize, fileSectors(), SIZE_MAX);
        if (!directory || directory->size() < 128)
            return std::nullopt;
        const std::string_view entries(*directory);
        const std::string_view root = entries.substr(0, 128);
        if (root[66] != 5)
            return std::nullopt;
        const std::vector<std::string_view> children = Children(entries, root);
        for (std::u16string_view name : {wanted, other}) {
            for (std::string_view entry : children) {
                if (entry[66] == 2 && NameIs(entry, name))
                    return streamOf(entry, root);
            }
        }
        return std::nullopt;
    }

private:
    // Sectors of the file (counting from 0 after the header sector) or of the mini stream:
    // `count` of them, those at the end possibly missing from `bytes` (a file cut short).
    struct Sectors {
        std::string_view bytes;
        std::size_t first;
        std::size_t count;
    };

    Sectors fileSectors() const { return {m_file, m_sectorSize, m_sectorCount}; }

    bool readHeader()
    {
        static constexpr unsigned char Signature[] = {0xD0, 0xCF, 0x11, 0xE0,
                                                      0xA1, 0xB1, 0x1A, 0xE1};
        if (m_file.size() < 512 || std::memcmp(m_file.data(), Signature, 8) != 0)
            return false;
        const std::uint16_t sectorShift = U16(m_file, 30);
        if ((sectorShift != 9 && sectorShift != 12) || U16(m_file, 32) != 6)
            return false;
        m_sectorSize = std::size_t{1} << sectorShift;
        if (m_file.size() < m_sectorSize)
            return false;
        // A last sector cut short still counts: a chain that reaches its missing bytes ends
        // there.
        m_sectorCount = (m_file.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
        m_fatSectors = U32(m_file, 44);
        m_firstDirectory = U32(m_file, 48);
        m_miniCutoff = U32(m_file, 56);
        m_firstMiniFat = U32(m_file, 60);
        m_firstDifat = U32(m_file, 68);
        return m_fatSectors > 0 && m_fatSectors <= m_sectorCount;
    }

    std::optional<std::string_view> sector(std::uint32_t index) const
    {
        if (index >= m_sectorCount)
            return std::nullopt;
        const std::size_t at = (static_cast<std::size_t>(index) + 1) * m_sectorSize;
        return m_file.substr(at, m_sectorSize);
    }

    bool readFat()
    {
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t slot = 0; slot < 109 && fatSectors.size() < m_fatSectors; ++slot)
            fatSectors.push_back(U32(m_file, 76 + slot * 4));
        std::uint32_t next = m_firstDifat;
        std::size_t steps = 0;
        while (fatSectors.size() < m_fatSectors) {
            const std::optional<std::string_view> difat = sector(next);
            if (!difat || difat->size() < m_sectorSize || ++steps > m_sectorCount)
                return false;
            const std::size_t slots = m_sectorSize / 4 - 1;
            for (std::size_t slot = 0; slot < slots && fatSectors.size() < m_fatSectors; ++slot)
                fatSectors.push_back(U32(*difat, slot * 4));
            next = U32(*difat, slots * 4);
        }
        m_fat.reserve(fatSectors.size() * (m_sectorSize / 4));
        for (std::uint32_t index : fatSectors) {
            const std::optional<std::string_view> bytes = sector(index);
            if (!bytes)
                return false;
            for (std::size_t at = 0; at + 4 <= bytes->size(); at += 4)
                m_fat.push_back(U32(*bytes, at));
        }
        return true;
    }

    // The bytes of the chain from start, at most limit of them; nothing when the chain leaves
    // the table or the sectors, loops, or ends before limit bytes when a limit is given. A
    // sector whose bytes are missing (the file was cut short) ends the bytes where they end:
    // what is read from them decides whether they are enough.
    std::optional<std::string> chain(std::uint32_t start, const std::vector<std::uint32_t> &table,
                                     std::size_t unit, Sectors from, std::size_t limit) const
    {
        std::string bytes;
        std::uint32_t next = start;
        std::size_t steps = 0;
        while (next != EndOfChain && bytes.size() < limit) {
            if (next >= table.size() || next >= from.count || ++steps > from.count)
                return std::nullopt;
            const std::size_t at = from.first + static_cast<std::size_t>(next) * unit;
            const std::string_view part =
                at < from.bytes.size() ? from.bytes.substr(at, unit) : std::string_view();
            bytes.append(part.substr(0, std::min(part.size(), limit - bytes.size())));
            if (part.size() < unit)
                return bytes;
            next = table[next];
        }
        if (limit != SIZE_MAX && bytes.size() < limit)
            return std::nullopt;
        return bytes;
    }

    std::optional<std::string> streamOf(std::string_view entry, std::string_view root) const
    {
        const std::uint32_t start = U32(entry, 116);
        const std::size_t size = U32(entry, 120);
        if (size == 0)
            return std::string();
        if (size >= m_miniCutoff) {
            if (size > m_sectorCount * m_sectorSize)
                return std::nullopt;
            return chain(start, m_fat, m_sectorSize, fileSectors(), size);
        }
        const std::size_t miniStreamSize = U32(root, 120);
        if (miniStreamSize > m_sectorCount * m_sectorSize)
            return std::nullopt;
        const std::optional<std::string> miniStream =
            chain(U32(root, 116), m_fat, m_sectorSize, fileSectors(), miniStreamSize);
        const std::optional<std::string> miniFatBytes =
            chain(m_firstMiniFat, m_fat, m_sectorSize, fileSectors(), SIZE_MAX);
        if (!miniStream || !miniFatBytes)
            return std::nullopt;
        std::vector<std::uint32_t> miniFat;
        for (std::size_t at = 0; at + 4 <= miniFatBytes->size(); at += 4)
            miniFat.push_back(U32(*miniFatBytes, at));
        return chain(start, miniFat, 64, Sectors{*miniStream, 0, (miniStreamSize + 63) / 64},
                     size);
    }

    // The entries of a storage's own children: its child entry and, from there, the left and
    // right siblings of the tree they form. An entry that is not there, or met again, ends
    // its branch.
    static std::vector<std::string_view> Children(std::string_view entries,
                                                  std::string_view storage)
    {
        const std::size_t count = entries.size() / 128;
        std::vector<bool> met(count, false);
        std::vector<std::string_view> children;
        std::vector<std::uint32_t> waiting{U32(storage, 76)};
        while (!waiting.empty()) {
            const std::uint32_t index = waiting.back();
            waiting.pop_back();
            // The root (entry 0) is no one's child.
            if (index == 0 || index >= count || met[index])
                continue;
            met[index] = true;
            const std::string_view entry = entries.substr(std::size_t{index} * 128, 128);
            children.push_back(entry);
            waiting.push_back(U32(entry, 72));
            waiting.push_back(U32(entry, 68));
        }
        return children;
    }

    static bool NameIs(std::string_view entry, std::u16string_view name)
    {
        const std::size_t length = U16(entry, 64);
        if (length != (name.size() + 1) * 2)
            return false;
        for (std::size_t index = 0; index < name.size(); ++index) {
            char16_t character = U16(entry, index * 2);
            if (character >= u'a' && character <= u'z')
                character = static_cast<char16_t>(character - u'a' + u'A');
            char16_t expected = name[index];
            if (expected >= u'a' && expected <= u'z')
                expected = static_cast<char16_t>(expected - u'a' + u'A');
            if (character != expected)
                return false;
        }
        return true;
    }

    std::string_view m_file;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    std::uint32_t m_fatSectors = 0;
    std::uint32_t m_firstDirectory = 0;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_firstMiniFat = 0;
    std::uint32_t m_firstDifat = 0;
    std::vector<std::uint32_t> m_fat;
};

// ---- The records of the workbook stream ----

namespace record {
constexpr std::uint16_t Formula = 0x0006;
constexpr std::uint16_t FormulaOfExcel4 = 0x0406; // read as FORMULA where an Excel 97 file has it
constexpr std::uint16_t EndOfFile = 0x000A;
constexpr std::uint16_t DateMode = 0x0022;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t Continue = 0x003C;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr std::uint16_t ExtendedFormat = 0x00E0;
constexpr std::uint16_t SharedFormula = 0x04BC;
constexpr std::uint16_t Array = 0x0221;
constexpr std::uint16_t Table = 0x0236;
constexpr std::uint16_t String = 0x0207;
constexpr std::uint16_t BeginOfFile = 0x0809;
constexpr std::uint16_t Format = 0x041E;
constexpr std::uint16_t SharedStrings = 0x00FC;
constexpr std::uint16_t LabelShared = 0x00FD;
constexpr std::uint16_t Label = 0x0204;
constexpr std::uint16_t RichLabel = 0x00D6;
constexpr std::uint16_t Number = 0x0203;
constexpr std::uint16_t Rk = 0x027E;
constexpr std::uint16_t MultipleRk = 0x00BD;
constexpr std::uint16_t BoolOrError = 0x0205;
} // namespace record

// The largest record the format allows (Excel 97 and later; Excel 95 stays below it).
constexpr std::size_t LargestRecord = 8224;

struct Record {
    std::uint16_t type = 0;
    std::string_view data;
    std::size_t next = 0;
};

// The record at the offset; nothing when its header or its data do not fit in the stream.
std::optional<Record> RecordAt(std::string_view stream, std::size_t at)
{
    if (!Fits(stream, at, 4))
        return std::nullopt;
    const std::size_t length = U16(stream, at + 2);
    if (length > LargestRecord || !Fits(stream, at + 4, length))
        return std::nullopt;
    return Record{U16(stream, at), stream.substr(at + 4, length), at + 4 + length};
}

void AppendUtf8(std::string &text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 units as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view units)
{
    std::string text;
    text.reserve(units.size());
    for (std::size_t index = 0; index < units.size(); ++index) {
        char32_t code = units[index];
        if (code >= 0xD800 && code <= 0xDBFF && index + 1 < units.size()
            && units[index + 1] >= 0xDC00 && units[index + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[index + 1] - 0xDC00);
            ++index;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(text, code);
    }
    return text;
}

// Characters of a BIFF8 string, possibly split over CONTINUE records: each part after the
// first starts with its own flag byte (one byte a character, or two). Nothing when the parts
// hold fewer characters than the count.
std::optional<std::string> ReadCharacters(std::vector<std::string_view> parts, std::size_t count,
                                          bool wide)
{
    std::u16string units;
    for (std::size_t part = 0; part < parts.size() && units.size() < count; ++part) {
        std::string_view bytes = parts[part];
        if (part > 0) {
            // An empty CONTINUE holds nothing of the string, not even its flags.
            if (bytes.empty())
                continue;
            wide = (bytes[0] & 1) != 0;
            bytes.remove_prefix(1);
        }
        const std::size_t width = wide ? 2 : 1;
        for (std::size_t at = 0; at + width <= bytes.size() && units.size() < count; at += width)
            units += wide ? static_cast<char16_t>(U16(bytes, at))
                          : static_cast<char16_t>(static_cast<unsigned char>(bytes[at]));
    }
    if (units.size() < count)
        return std::nullopt;
    return Utf8(units);
}

// A string with a 16-bit character count at the offset of the first part (FORMAT, STRING);
// with an 8-bit count when shortCount (BOUNDSHEET).
std::optional<std::string> ReadString(std::vector<std::string_view> parts, std::size_t at,
                                      bool shortCount)
{
    if (parts.empty())
        return std::nullopt;
    const std::string_view first = parts[0];
    const std::size_t countSize = shortCount ? 1 : 2;
    if (!Fits(first, at, countSize + 1))
        return std::nullopt;
    const std::size_t count = shortCount ? static_cast<unsigned char>(first[at]) : U16(first, at);
    const unsigned char flags = static_cast<unsigned char>(first[at + countSize]);
    std::size_t skip = at + countSize + 1;
    if (flags & 0x08)
        skip += 2; // count of formatting runs (they follow the characters)
    if (flags & 0x04)
        skip += 4; // size of the phonetic block (it follows the runs)
    if (skip > first.size())
        return std::nullopt;
    parts[0] = first.substr(skip);
    return ReadCharacters(std::move(parts), count, (flags & 0x01) != 0);
}

namespace {

// The date and time letters of a format code (in lower case) outside quoted texts, escapes
// and [..] parts.
std::string DateLetters(std::string_view code)
{
    std::string letters;
    bool quoted = false;
    int bracket = 0;
    for (std::size_t index = 0; index < code.size(); ++index) {
        const char character = code[index];
        if (character == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (character == '\\' || character == '_' || character == '*')
            ++index;
        else if (character == '[')
            ++bracket;
        else if (character == ']')
            bracket = bracket > 0 ? bracket - 1 : 0;
        else if (bracket == 0 && std::string_view("ymdhsYMDHS").find(character)
                                     != std::string_view::npos)
            letters += static_cast<char>(character | 0x20);
    }
    return letters;
}

} // namespace

// True when a number format shows a date or a time: its code (the file's FORMAT record for the
// id) has a date or time letter outside quoted texts, escapes and [..] parts; an id the file
// gives no code keeps its built-in meaning.
bool IsDateFormat(int id, std::optional<std::string_view> code)
{
    if (!code)
        return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
               || (id >= 50 && id <= 58);
    return !DateLetters(*code).empty();
}

struct Globals {
    std::vector<char> dateStyles; // by XF record position: 'd' a date, 't' a time of day alone
    bool from1904 = false;
    struct Sheet {
        std::size_t offset;
        std::string name;
    };
    std::vector<Sheet> worksheets;
    bool encrypted = false;
    // The data of the shared-string table's record and of the CONTINUE records after it.
    std::vector<std::string_view> sharedParts;
    std::vector<char> elapsedStyles; // by XF record position: the unit, or 0
};

std::optional<Globals> ReadGlobals(std::string_view stream)
{
    Globals globals;
    std::map<int, std::string> formats;
    std::vector<int> formatOfStyle;
    std::size_t at = 0;
    bool sharedStrings = false;
    for (;;) {
        const std::optional<Record> item = RecordAt(stream, at);
        if (!item)
            return std::nullopt;
        at = item->next;
        const std::string_view data = item->data;
        if (item->type == record::SharedStrings && globals.sharedParts.empty()) {
            globals.sharedParts.push_back(data);
            sharedStrings = true;
            continue;
        }
        if (item->type == record::Continue && sharedStrings) {
            globals.sharedParts.push_back(data);
            continue;
        }
        sharedStrings = false;
        if (item->type == record::EndOfFile) {
            break;
        } else if (item->type == record::FilePass) {
            globals.encrypted = true;
            return globals;
        } else if (item->type == record::DateMode && data.size() >= 2) {
            globals.from1904 = U16(data, 0) == 1;
        } else if (item->type == record::ExtendedFormat && data.size() >= 4) {
            formatOfStyle.push_back(U16(data, 2));
        } else if (item->type == record::Format && data.size() >= 2) {
            if (std::optional<std::string> code = ReadString({data}, 2, false))
                formats[U16(data, 0)] = std::move(*code);
        } else if (item->type == record::BoundSheet && data.size() >= 6) {
            // Worksheets only (type 0); charts and macro sheets are no tables.
            if (data[5] != 0)
                continue;
            std::optional<std::string> name = ReadString({data}, 6, true);
            if (!name)
                return std::nullopt;
            globals.worksheets.push_back({U32(data, 0), std::move(*name)});
        }
    }
    // Each format is looked at once, however many styles use it.
    std::map<int, char> dateFormats;
    for (int format : formatOfStyle) {
        auto known = dateFormats.find(format);
        if (known == dateFormats.end()) {
            const auto code = formats.find(format);
            std::optional<std::string_view> given;
            if (code != formats.end())
                given = code->second;
            const char kind = !IsDateFormat(format, given)                       ? 0
                              : parts::IsTimeOfDayFormat(format, given.value_or("")) ? 't'
                                                                                     : 'd';
            known = dateFormats.emplace(format, kind).first;
        }
        globals.dateStyles.push_back(known->second);
        // An elapsed time ("[h]:mm:ss", built in as 46) shows hours past a day's.
        const auto given = formats.find(format);
        globals.elapsedStyles.push_back(
            given != formats.end() ? ElapsedUnit(given->second) : format == 46 ? 'h' : 0);
    }
    return globals;
}

// A date serial of the file's date system as one of the 1900 system; a time of day (under 1)
// stays as it is in both. Nothing for a number that is no date of its system.
std::optional<double> Serial1900(double serial, bool from1904, bool showsDays)
{
    if (!parts::IsDateSerial(serial, from1904))
        return std::nullopt;
    // Day 0 of the 1904 system is a day, 1 January 1904, in a format that shows days.
    if (from1904 && serial == 0 && showsDays)
        return 1462;
    return from1904 && serial >= 1 ? serial + 1462 : serial;
}

// The stored result of a FORMULA record; a text result is completed by the STRING record.
FormulaValue ReadFormula(std::string_view data, const Globals &globals)
{
    FormulaValue value;
    value.row = U16(data, 0);
    value.column = U16(data, 2);
    const std::size_t style = U16(data, 4);
    const std::string_view result = data.substr(6, 8);
    if (U16(result, 6) != 0xFFFF) {
        const char date = style < globals.dateStyles.size() ? globals.dateStyles[style] : 0;
        const std::optional<double> serial =
            date ? Serial1900(F64(result, 0), globals.from1904, date == 'd') : std::nullopt;
        value.kind = serial ? FormulaValue::Kind::Date : FormulaValue::Kind::Number;
        value.number = serial.value_or(F64(result, 0));
        return value;
    }
    switch (result[0]) {
    case 0:
        value.kind = FormulaValue::Kind::Text; // the text follows in a STRING record
        break;
    case 1:
        value.kind = FormulaValue::Kind::Boolean;
        value.boolean = result[2] != 0;
        break;
    default: // an error, or an empty text
        value.kind = FormulaValue::Kind::Empty;
        break;
    }
    return value;
}

// The formula cells of the sheet whose BOF is at the offset; nothing when the sheet does not
// start there or one of its records runs past the stream.
std::optional<std::vector<FormulaValue>> ReadSheetFormulas(std::string_view stream,
                                                           std::size_t at, const Globals &globals)
{
    std::optional<Record> item = RecordAt(stream, at);
    if (!item || item->type != record::BeginOfFile)
        return std::nullopt;
    std::vector<FormulaValue> formulas;
    // The formula whose text result is due in a STRING record, or none.
    constexpr std::size_t None = SIZE_MAX;
    std::size_t waitingText = None;
    const auto endWaiting = [&](bool empty) {
        if (waitingText != None && empty)
            formulas[waitingText].kind = FormulaValue::Kind::Empty;
        waitingText = None;
    };
    int depth = 1; // charts embedded in the sheet bring their own BOF and EOF
    while (depth > 0) {
        item = RecordAt(stream, item->next);
        if (!item)
            return std::nullopt;
        const std::string_view data = item->data;
        if (item->type == record::BeginOfFile) {
            ++depth;
        } else if (item->type == record::EndOfFile) {
            --depth;
        } else if (depth > 1) {
            continue;
        } else if (item->type == record::Formula) {
            endWaiting(true);
            // A record too short for its result reads as an empty cell.
            if (data.size() < 14) {
                if (data.size() >= 4) {
                    FormulaValue empty;
                    empty.row = U16(data, 0);
                    empty.column = U16(data, 2);
                    formulas.push_back(empty);
                }
                continue;
            }
            formulas.push_back(ReadFormula(data, globals));
            if (formulas.back().kind == FormulaValue::Kind::Text)
                waitingText = formulas.size() - 1;
        } else if (item->type == record::String && waitingText != None) {
            std::vector<std::string_view> parts{data};
            for (std::optional<Record> next = RecordAt(stream, item->next);
                 next && next->type == record::Continue; next = RecordAt(stream, next->next))
                parts.push_back(next->data);
            std::optional<std::string> text = ReadString(std::move(parts), 0, false);
            if (text)
                formulas[waitingText].text = std::move(*text);
            endWaiting(!text);
        } else if (item->type != record::SharedFormula && item->type != record::Array
                   && item->type != record::Table && item->type != record::Continue) {
            endWaiting(true);
        }
    }
    endWaiting(true);
    return formulas;
}


// A position in a sequence of record data parts (a record and its CONTINUE records), read
// across their ends: plain bytes go on in the next part, while characters of a string go on
// after the flag byte that starts each part (one byte a character, or two).
class PartCursor {
public:
    PartCursor(const std::vector<std::string_view> &parts, std::size_t part, std::size_t at)
        : m_parts(parts), m_part(part), m_at(at)
    {
    }

    std::size_t part() const { return m_part; }
    std::size_t at() const { return m_at; }
    // At a part's end, moves to the next part's start (where a string may begin).
    void settle()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
    }

    bool skip(std::size_t count, unsigned char *out = nullptr)
    {
        while (count > 0) {
            if (m_part >= m_parts.size())
                return false;
            const std::string_view bytes = m_parts[m_part];
            if (m_at >= bytes.size()) {
                ++m_part;
                m_at = 0;
                continue;
            }
            const std::size_t step = std::min(count, bytes.size() - m_at);
            if (out) {
                std::memcpy(out, bytes.data() + m_at, step);
                out += step;
            }
            m_at += step;
            count -= step;
        }
        return true;
    }

    bool characters(std::size_t count, bool wide, std::u16string *out)
    {
        while (count > 0) {
            if (m_part >= m_parts.size())
                return false;
            const std::string_view bytes = m_parts[m_part];
            if (m_at >= bytes.size()) {
                // The string goes on after the flags of the next part that holds anything.
                do
                    ++m_part;
                while (m_part < m_parts.size() && m_parts[m_part].empty());
                if (m_part >= m_parts.size())
                    return false;
                wide = (m_parts[m_part][0] & 1) != 0;
                m_at = 1;
                continue;
            }
            const std::size_t width = wide ? 2 : 1;
            const std::size_t fit = std::min(count, (bytes.size() - m_at) / width);
            if (fit == 0) {
                // A byte left at a part's end holds no whole character: the string goes on
                // in the next part.
                m_at = bytes.size();
                continue;
            }
            if (out) {
                for (std::size_t index = 0; index < fit; ++index)
                    out->push_back(wide ? static_cast<char16_t>(U16(bytes, m_at + index * 2))
                                        : static_cast<char16_t>(
                                            static_cast<unsigned char>(bytes[m_at + index])));
            }
            m_at += fit * width;
            count -= fit;
        }
        return true;
    }

private:
    const std::vector<std::string_view> &m_parts;
    std::size_t m_part;
    std::size_t m_at;
};

// A shared-table string at the cursor: its characters into *units (when given) and the cursor
// past its formatting runs and phonetic block. False when the parts end inside it.
bool SharedString(PartCursor &cursor, std::u16string *units)
{
    unsigned char head[3];
    if (!cursor.skip(3, head))
        return false;
    const std::size_t count = head[0] | head[1] << 8;
    const unsigned char flags = head[2];
    std::size_t runs = 0;
    std::size_t phonetic = 0;
    unsigned char extra[4];
    if (flags & 0x08) {
        if (!cursor.skip(2, extra))
            return false;
        runs = extra[0] | extra[1] << 8;
    }
    if (flags & 0x04) {
        if (!cursor.skip(4, extra))
            return false;
        phonetic = static_cast<std::size_t>(extra[0] | extra[1] << 8 | extra[2] << 16)
                   | static_cast<std::size_t>(extra[3]) << 24;
    }
    return cursor.characters(count, (flags & 0x01) != 0, units) && cursor.skip(runs * 4)
           && cursor.skip(phonetic);
}

// The number of an RK value: a whole number or the top of a double, possibly times 100.
double RkNumber(std::uint32_t rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

} // namespace

std::optional<std::string> WorkbookStream(std::string_view file)
{
    return CompoundFile(file).stream(u"Workbook", u"Book");
}

std::optional<std::vector<Worksheet>> ReadWorksheets(std::string_view stream)
{
    const std::optional<Record> first = RecordAt(stream, 0);
    if (!first || first->type != record::BeginOfFile || first->data.size() < 2)
        return std::nullopt;
    std::vector<Worksheet> sheets;
    // Excel 95 and older keep their texts in a code page; their formulas stay unread.
    if (U16(first->data, 0) != 0x0600)
        return sheets;
    const std::optional<Globals> globals = ReadGlobals(stream);
    if (!globals)
        return std::nullopt;
    if (globals->encrypted)
        return sheets;
    for (const Globals::Sheet &sheet : globals->worksheets) {
        std::optional<std::vector<FormulaValue>> formulas =
            ReadSheetFormulas(stream, sheet.offset, *globals);
        if (!formulas)
            return std::nullopt;
        sheets.push_back({sheet.name, std::move(*formulas)});
    }
    return sheets;
}

bool IsBiff8(std::string_view stream)
{
    const std::optional<Record> first = RecordAt(stream, 0);
    return first && first->type == record::BeginOfFile && first->data.size() >= 2
           && U16(first->data, 0) == 0x0600;
}

std::optional<Workbook> Workbook::Open(std::string_view stream)
{
    if (!IsBiff8(stream))
        return std::nullopt;
    std::optional<Globals> globals = ReadGlobals(stream);
    if (!globals)
        return std::nullopt;
    Workbook workbook;
    workbook.m_stream = stream;
    workbook.m_encrypted = globals->encrypted;
    workbook.m_from1904 = globals->from1904;
    workbook.m_dateStyles = std::move(globals->dateStyles);
    workbook.m_elapsedStyles = std::move(globals->elapsedStyles);
    for (Globals::Sheet &sheet : globals->worksheets)
        workbook.m_sheets.emplace_back(sheet.offset, std::move(sheet.name));
    workbook.m_sharedParts = std::move(globals->sharedParts);
    std::size_t start = 0;
    for (std::string_view part : workbook.m_sharedParts) {
        workbook.m_partStarts.push_back(start);
        start += part.size();
    }
    // Where each text starts: the count at the table's start says how many there are, but
    // only those the records hold are taken.
    if (!workbook.m_sharedParts.empty() && workbook.m_sharedParts[0].size() >= 8) {
        const std::size_t count = U32(workbook.m_sharedParts[0], 4);
        PartCursor cursor(workbook.m_sharedParts, 0, 8);
        while (workbook.m_sharedStarts.size() < count) {
            cursor.settle();
            if (cursor.part() >= workbook.m_sharedParts.size())
                break;
            const std::size_t position = workbook.m_partStarts[cursor.part()] + cursor.at();
            if (!SharedString(cursor, nullptr))
                break;
            workbook.m_sharedStarts.push_back(static_cast<std::uint32_t>(position));
        }
    }
    return workbook;
}

std::vector<std::string> Workbook::sheetNames() const
{
    return parts::SheetNames(m_sheets);
}

bool Workbook::sheetsStartWhereTheySay() const
{
    return parts::SheetsStartWhereTheySay(
        m_stream, m_sheets, [](std::uint16_t type) { return type == record::BeginOfFile; });
}

Reading Workbook::sharedText(std::uint32_t index, std::string &text) const
{
    if (index >= m_sharedStarts.size())
        return Reading::Damaged;
    const std::size_t position = m_sharedStarts[index];
    const std::size_t part =
        static_cast<std::size_t>(std::upper_bound(m_partStarts.begin(), m_partStarts.end(),
                                                  position)
                                 - m_partStarts.begin())
        - 1;
    PartCursor cursor(m_sharedParts, part, position - m_partStarts[part]);
    std::u16string units;
    if (!SharedString(cursor, &units))
        return Reading::Damaged;
    text = Utf8(units);
    return Reading::Read;
}

Reading Workbook::readCells(std::size_t sheet, CellVisitor &visitor) const
{
    if (sheet >= m_sheets.size())
        return Reading::Damaged;
    std::optional<Record> item = RecordAt(m_stream, m_sheets[sheet].first);
    if (!item || item->type != record::BeginOfFile)
        return Reading::Damaged;
    const auto putNumber = [&](std::uint16_t row, std::uint16_t column, std::size_t style,
                               double value) {
        if (column >= 256)
            return;
        if (style < m_elapsedStyles.size() && m_elapsedStyles[style])
            PutElapsed(visitor, row, column, value, m_elapsedStyles[style]);
        else if (style < m_dateStyles.size() && m_dateStyles[style])
            parts::PutDate(visitor, row, column, value, m_from1904, m_dateStyles[style] == 'd');
        else
            visitor.number(row, column, value);
    };
    // The data of a record and of the CONTINUE records after it.
    const auto withContinues = [&](const Record &first) {
        std::vector<std::string_view> parts{first.data};
        for (std::optional<Record> next = RecordAt(m_stream, first.next);
             next && next->type == record::Continue; next = RecordAt(m_stream, next->next))
            parts.push_back(next->data);
        return parts;
    };
    const Globals globals{m_dateStyles, m_from1904, {}, false, {}, {}};
    // The formula cell whose text result is due in a STRING record.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> waitingText;
    int depth = 1; // charts embedded in the sheet bring their own BOF and EOF
    while (depth > 0) {
        item = RecordAt(m_stream, item->next);
        if (!item)
            return Reading::Damaged;
        const std::string_view data = item->data;
        const std::uint16_t type = item->type;
        if (type == record::BeginOfFile) {
            ++depth;
            continue;
        }
        if (type == record::EndOfFile) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        if (type == record::String && waitingText) {
            std::optional<std::string> text = ReadString(withContinues(*item), 0, false);
            if (text && !text->empty() && waitingText->second < 256)
                visitor.text(waitingText->first, waitingText->second, *text);
            waitingText.reset();
            continue;
        }
        if (type != record::SharedFormula && type != record::Array && type != record::Table
            && type != record::Continue)
            waitingText.reset();
        switch (type) {
        case record::Formula:
        case record::FormulaOfExcel4: {
            // A record too short for its result reads as an empty cell.
            if (data.size() < 14)
                break;
            const FormulaValue value = ReadFormula(data, globals);
            const auto row = static_cast<std::uint16_t>(value.row);
            const auto column = static_cast<std::uint16_t>(value.column);
            if (column >= 256)
                break;
            const std::size_t style = U16(data, 4);
            if (style < m_elapsedStyles.size() && m_elapsedStyles[style]
                && (value.kind == FormulaValue::Kind::Date
                    || value.kind == FormulaValue::Kind::Number)) {
                PutElapsed(visitor, row, column, F64(data, 6), m_elapsedStyles[style]);
                break;
            }
            switch (value.kind) {
            case FormulaValue::Kind::Number:
                visitor.number(row, column, value.number);
                break;
            case FormulaValue::Kind::Date:
                visitor.date(row, column, value.number);
                break;
            case FormulaValue::Kind::Text:
                waitingText.emplace(row, column);
                break;
            case FormulaValue::Kind::Boolean:
                visitor.boolean(row, column, value.boolean);
                break;
            case FormulaValue::Kind::Empty:
                break;
            }
            break;
        }
        case record::LabelShared: {
            if (data.size() < 10)
                return Reading::Damaged;
            const std::uint32_t index = U32(data, 6);
            if (index >= m_sharedStarts.size())
                return Reading::Damaged;
            if (U16(data, 2) < 256)
                visitor.sharedText(U16(data, 0), U16(data, 2), index);
            break;
        }
        case record::Label:
        case record::RichLabel: {
            // An empty text may come without its flags byte.
            if (data.size() == 8 && U16(data, 6) == 0)
                break;
            if (data.size() < 9)
                return Reading::Damaged;
            const std::optional<std::string> text = ReadString(withContinues(*item), 6, false);
            if (!text)
                return Reading::Damaged;
            if (!text->empty() && U16(data, 2) < 256)
                visitor.text(U16(data, 0), U16(data, 2), *text);
            break;
        }
        case record::Number:
            if (data.size() < 14)
                return Reading::Damaged;
            putNumber(U16(data, 0), U16(data, 2), U16(data, 4), F64(data, 6));
            break;
        case record::Rk:
            if (data.size() < 10)
                return Reading::Damaged;
            putNumber(U16(data, 0), U16(data, 2), U16(data, 4), RkNumber(U32(data, 6)));
            break;
        case record::MultipleRk: {
            if (data.size() < 6 || (data.size() - 6) % 6 != 0)
                return Reading::Damaged;
            const std::uint16_t row = U16(data, 0);
            const std::size_t first = U16(data, 2);
            const std::size_t cells = (data.size() - 6) / 6;
            for (std::size_t index = 0; index < cells; ++index)
                putNumber(row, static_cast<std::uint16_t>(std::min<std::size_t>(first + index, 0xFFFF)),
                          U16(data, 4 + index * 6), RkNumber(U32(data, 6 + index * 6)));
            break;
        }
        case record::BoolOrError:
            // A Boolean reads as a formula's Boolean result does; an error as empty.
            if (data.size() < 8)
                return Reading::Damaged;
            if (data[7] == 0 && U16(data, 2) < 256)
                visitor.boolean(U16(data, 0), U16(data, 2), data[6] != 0);
            break;
        default:
            break;
        }
    }
    return Reading::Read;
}

} // namespace excel::xls

namespace excel::xls::parts {

std::optional<Record> RecordAt(std::string_view stream, std::size_t at)
{
    const std::optional<xls::Record> item = xls::RecordAt(stream, at);
    if (!item)
        return std::nullopt;
    return Record{item->type, item->data, item->next};
}

bool Fits(std::string_view bytes, std::size_t at, std::size_t count)
{
    return xls::Fits(bytes, at, count);
}

std::uint16_t U16(std::string_view bytes, std::size_t at)
{
    return xls::U16(bytes, at);
}

std::uint32_t U32(std::string_view bytes, std::size_t at)
{
    return xls::U32(bytes, at);
}

double F64(std::string_view bytes, std::size_t at)
{
    return xls::F64(bytes, at);
}

double RkNumber(std::uint32_t rk)
{
    return xls::RkNumber(rk);
}

void AppendUtf8(std::string &text, char32_t code)
{
    xls::AppendUtf8(text, code);
}

bool IsDateFormat(int id, std::string_view code)
{
    return code.empty() ? xls::IsDateFormat(id, std::nullopt) : xls::IsDateFormat(id, code);
}

bool IsTimeOfDayFormat(int id, std::string_view code)
{
    if (code.empty())
        return (id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47
               || id == 55 || id == 56;
    // Minutes follow hours or come before seconds: "m" alone is a month.
    const std::string letters = DateLetters(code);
    return letters.find_first_of("hs") != std::string::npos
           && letters.find_first_of("yd") == std::string::npos;
}

bool IsDateSerial(double serial, bool from1904)
{
    // Up to 31 December 9999.
    return std::isfinite(serial) && serial >= 0 && serial <= (from1904 ? 2957003.0 : 2958465.0);
}

std::optional<double> Serial1900(double serial, bool from1904, bool showsDays)
{
    return xls::Serial1900(serial, from1904, showsDays);
}

void PutDate(CellVisitor &visitor, std::uint16_t row, std::uint16_t column, double serial,
             bool from1904, bool showsDays)
{
    if (const std::optional<double> date = Serial1900(serial, from1904, showsDays))
        visitor.date(row, column, *date);
    else
        visitor.number(row, column, serial);
}

std::vector<std::string> SheetNames(const SheetPlaces &sheets)
{
    std::vector<std::string> names;
    for (const auto &[offset, name] : sheets)
        names.push_back(name);
    return names;
}

bool SheetsStartWhereTheySay(std::string_view stream, const SheetPlaces &sheets,
                             bool (*isBeginOfFile)(std::uint16_t type))
{
    for (const auto &[offset, name] : sheets) {
        const std::optional<Record> item = RecordAt(stream, offset);
        if (!item || !isBeginOfFile(item->type))
            return false;
    }
    return true;
}

} // namespace excel::xls::parts
