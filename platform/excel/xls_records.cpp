#include "platform/excel/xls_records.h"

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

    std::optional<std::string> stream(std::u16string_view wanted, std::u16string_view other)
    {
        if (!readHeader() || !readFat())
            return std::nullopt;
        const std::optional<std::string> directory = chain(m_firstDirectory, m_fat,
                                                           m_sectorSize, sectorView(), SIZE_MAX);
        if (!directory || directory->size() < 128)
            return std::nullopt;
        const std::string_view entries(*directory);
        const std::string_view root = entries.substr(0, 128);
        if (root[66] != 5)
            return std::nullopt;
        for (std::u16string_view name : {wanted, other}) {
            for (std::size_t at = 0; at + 128 <= entries.size(); at += 128) {
                const std::string_view entry = entries.substr(at, 128);
                if (entry[66] == 2 && NameIs(entry, name))
                    return streamOf(entry, root);
            }
        }
        return std::nullopt;
    }

private:
    // Sectors of the file (counting from 0 after the header sector) or of the mini stream.
    struct Sectors {
        std::string_view bytes;
        std::size_t first;
    };

    Sectors sectorView() const { return {m_file, m_sectorSize}; }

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
        // A last sector cut short still counts: its missing bytes are never read.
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

    // The bytes of the chain from start (at most limit of them); nothing when the chain
    // leaves the table, loops, or ends before limit bytes when a limit is given.
    std::optional<std::string> chain(std::uint32_t start, const std::vector<std::uint32_t> &table,
                                     std::size_t unit, Sectors from, std::size_t limit) const
    {
        std::string bytes;
        const std::size_t units = from.bytes.size() <= from.first
                                      ? 0
                                      : (from.bytes.size() - from.first + unit - 1) / unit;
        std::uint32_t next = start;
        std::size_t steps = 0;
        while (next != EndOfChain && bytes.size() < limit) {
            if (next >= table.size() || next >= units || ++steps > units)
                return std::nullopt;
            const std::size_t at = from.first + static_cast<std::size_t>(next) * unit;
            const std::string_view part = from.bytes.substr(at, unit);
            bytes.append(part.substr(0, std::min(part.size(), limit - bytes.size())));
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
            return chain(start, m_fat, m_sectorSize, sectorView(), size);
        }
        const std::size_t miniStreamSize = U32(root, 120);
        if (miniStreamSize > m_sectorCount * m_sectorSize)
            return std::nullopt;
        const std::optional<std::string> miniStream =
            chain(U32(root, 116), m_fat, m_sectorSize, sectorView(), miniStreamSize);
        const std::optional<std::string> miniFatBytes =
            chain(m_firstMiniFat, m_fat, m_sectorSize, sectorView(), SIZE_MAX);
        if (!miniStream || !miniFatBytes)
            return std::nullopt;
        std::vector<std::uint32_t> miniFat;
        for (std::size_t at = 0; at + 4 <= miniFatBytes->size(); at += 4)
            miniFat.push_back(U32(*miniFatBytes, at));
        return chain(start, miniFat, 64, Sectors{*miniStream, 0}, size);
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
            if (bytes.empty())
                return std::nullopt;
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
    std::string text;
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

// True when a number format shows a date or a time: a built-in date or time format, or a
// format code with a date or time letter outside quoted texts, escapes and [..] parts.
bool IsDateFormat(int id, std::string_view code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58))
        return true;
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
            return true;
    }
    return false;
}

struct Globals {
    std::vector<bool> dateStyles; // by XF record position
    bool from1904 = false;
    struct Sheet {
        std::size_t offset;
        std::string name;
    };
    std::vector<Sheet> worksheets;
    bool encrypted = false;
};

std::optional<Globals> ReadGlobals(std::string_view stream)
{
    Globals globals;
    std::map<int, std::string> formats;
    std::vector<int> formatOfStyle;
    std::size_t at = 0;
    for (;;) {
        const std::optional<Record> item = RecordAt(stream, at);
        if (!item)
            return std::nullopt;
        at = item->next;
        const std::string_view data = item->data;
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
    for (int format : formatOfStyle) {
        const auto code = formats.find(format);
        globals.dateStyles.push_back(
            IsDateFormat(format, code == formats.end() ? std::string_view() : code->second));
    }
    return globals;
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
        const bool date = style < globals.dateStyles.size() && globals.dateStyles[style];
        value.kind = date ? FormulaValue::Kind::Date : FormulaValue::Kind::Number;
        value.number = F64(result, 0);
        if (date && globals.from1904)
            value.number += 1462;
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

} // namespace excel::xls
