#include "platform/excel/xls_older_records.h"

#include "platform/excel/xls_record_parts.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace excel::xls {

using parts::F64;
using parts::Fits;
using parts::Record;
using parts::RecordAt;
using parts::U16;
using parts::U32;

namespace {

// The code pages a workbook names (its CODEPAGE record), and their converters' names.
constexpr std::pair<std::uint16_t, const char *> KnownCodePages[] = {
    {367, "ASCII"},        {437, "CP437"},        {737, "CP737"},
    {775, "CP775"},        {850, "CP850"},        {852, "CP852"},
    {855, "CP855"},        {857, "CP857"},        {858, "CP858"},
    {860, "CP860"},        {861, "CP861"},        {862, "CP862"},
    {863, "CP863"},        {864, "CP864"},        {865, "CP865"},
    {866, "CP866"},        {869, "CP869"},        {874, "CP874"},
    {932, "CP932"},        {936, "CP936"},        {949, "CP949"},
    {950, "CP950"},        {1250, "CP1250"},      {1251, "CP1251"},
    {1252, "CP1252"},      {1253, "CP1253"},      {1254, "CP1254"},
    {1255, "CP1255"},      {1256, "CP1256"},      {1257, "CP1257"},
    {1258, "CP1258"},      {1361, "JOHAB"},       {10000, "MACINTOSH"},
    {10006, "MAC-IS"},     {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"},
    // Excel 2.x to 4.0 name Mac Roman and Windows-1252 so.
    {32768, "MACINTOSH"},  {32769, "CP1252"},
};

constexpr std::uint16_t Windows1252 = 1252;

// The code pages of the character sets an Excel 5.0 or 95 font names; any other set gives none
// (0), which reads as Windows-1252.
constexpr std::pair<unsigned char, std::uint16_t> CharacterSetCodePages[] = {
    {0, 1252},   {1, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},
    {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

std::uint16_t CodePageOfCharacterSet(unsigned char set)
{
    for (const auto &[known, codePage] : CharacterSetCodePages) {
        if (known == set)
            return codePage;
    }
    return 0;
}

namespace record {
constexpr std::uint16_t Integer2 = 0x0002;
constexpr std::uint16_t Number2 = 0x0003;
constexpr std::uint16_t Label2 = 0x0004;
constexpr std::uint16_t BoolOrError2 = 0x0005;
constexpr std::uint16_t Formula = 0x0006;
constexpr std::uint16_t String2 = 0x0007;
constexpr std::uint16_t EndOfFile = 0x000A;
constexpr std::uint16_t Array2 = 0x0021;
constexpr std::uint16_t Font = 0x0031;
constexpr std::uint16_t Table2 = 0x0036;
constexpr std::uint16_t Continue = 0x003C;
constexpr std::uint16_t SharedFormula5 = 0x00BC;
constexpr std::uint16_t Array = 0x0221;
constexpr std::uint16_t Table = 0x0236;
constexpr std::uint16_t SharedFormula = 0x04BC;
constexpr std::uint16_t Format2 = 0x001E;
constexpr std::uint16_t DateMode = 0x0022;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t CodePage = 0x0042;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr std::uint16_t MultipleRk = 0x00BD;
constexpr std::uint16_t RichLabel = 0x00D6;
constexpr std::uint16_t ExtendedFormat = 0x00E0;
constexpr std::uint16_t Number = 0x0203;
constexpr std::uint16_t Label = 0x0204;
constexpr std::uint16_t BoolOrError = 0x0205;
constexpr std::uint16_t Formula3 = 0x0206;
constexpr std::uint16_t String = 0x0207;
constexpr std::uint16_t ExtendedFormat3 = 0x0243;
constexpr std::uint16_t Rk = 0x027E;
constexpr std::uint16_t Formula4 = 0x0406;
constexpr std::uint16_t Format = 0x041E;
constexpr std::uint16_t ExtendedFormat4 = 0x0443;
constexpr std::uint16_t BeginOfFile2 = 0x0009;
constexpr std::uint16_t BeginOfFile3 = 0x0209;
constexpr std::uint16_t BeginOfFile4 = 0x0409;
constexpr std::uint16_t BeginOfFile = 0x0809;
} // namespace record

bool IsBeginOfFile(std::uint16_t type)
{
    return type == record::BeginOfFile2 || type == record::BeginOfFile3
           || type == record::BeginOfFile4 || type == record::BeginOfFile;
}

// The version a stream's first record starts: 2, 3 or 4 for a worksheet of those versions, 5
// for an Excel 5.0 or 95 workbook; 0 for anything else.
int VersionOf(std::string_view stream)
{
    const std::optional<Record> first = RecordAt(stream, 0);
    if (!first || first->data.size() < 4)
        return 0;
    const std::uint16_t kind = U16(first->data, 2);
    switch (first->type) {
    case record::BeginOfFile2:
        return kind == 0x0010 ? 2 : 0;
    case record::BeginOfFile3:
        return kind == 0x0010 ? 3 : 0;
    case record::BeginOfFile4:
        return kind == 0x0010 ? 4 : 0;
    case record::BeginOfFile:
        return U16(first->data, 0) < 0x0600 && kind == 0x0005 ? 5 : 0;
    default:
        return 0;
    }
}

// The count bytes of a text at the offset of the record's data. A text longer than its record
// goes on in the CONTINUE records after it, as plain bytes (no flags byte as in Excel 97):
// those are joined in the buffer. Nothing when the bytes end first.
std::optional<std::string_view> TextBytes(std::string_view stream, const Record &item,
                                          std::size_t at, std::size_t count, std::string &joined)
{
    if (Fits(item.data, at, count))
        return item.data.substr(at, count);
    if (at > item.data.size())
        return std::nullopt;
    joined.assign(item.data.substr(at));
    for (std::optional<Record> next = RecordAt(stream, item.next);
         next && next->type == record::Continue && joined.size() < count;
         next = RecordAt(stream, next->next))
        joined.append(next->data.substr(0, count - joined.size()));
    if (joined.size() < count)
        return std::nullopt;
    return std::string_view(joined);
}

} // namespace

CodePages::CodePages()
{
    for (const auto &[codePage, name] : KnownCodePages) {
        const iconv_t converter = iconv_open("UTF-8", name);
        if (converter != reinterpret_cast<iconv_t>(-1))
            m_converters.emplace(codePage, converter);
    }
}

CodePages::~CodePages()
{
    for (const auto &[codePage, converter] : m_converters)
        iconv_close(static_cast<iconv_t>(converter));
}

void *CodePages::converterOf(std::uint16_t codePage) const
{
    auto found = m_converters.find(codePage);
    if (found == m_converters.end())
        found = m_converters.find(Windows1252);
    return found == m_converters.end() ? nullptr : found->second;
}

std::string CodePages::utf8(std::uint16_t codePage, std::string_view bytes) const
{
    std::string text;
    const auto converter = static_cast<iconv_t>(converterOf(codePage));
    if (!converter) {
        // No converter at all: the bytes of ASCII, U+FFFD for the others.
        for (const char byte : bytes)
            parts::AppendUtf8(text, static_cast<unsigned char>(byte) < 0x80
                                        ? static_cast<char32_t>(byte)
                                        : char32_t{0xFFFD});
        return text;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // At most four bytes of UTF-8 for each byte of the code page.
    std::string out(bytes.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *to = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            break;
        // A byte that means nothing in the code page, or a character cut short at the end:
        // the letter the converter holds back comes before it.
        iconv(converter, nullptr, nullptr, &to, &outLeft);
        text.append(out.data(), static_cast<std::size_t>(to - out.data()));
        parts::AppendUtf8(text, 0xFFFD);
        to = out.data();
        outLeft = out.size();
        ++in;
        --inLeft;
    }
    // Some converters (Vietnamese, Hebrew) hold back a letter that a combining mark may still
    // follow: the text's end lets it go, and leaves the converter as it was for the next one.
    iconv(converter, nullptr, nullptr, &to, &outLeft);
    text.append(out.data(), static_cast<std::size_t>(to - out.data()));
    return text;
}

char ElapsedUnit(std::string_view code)
{
    bool quoted = false;
    for (std::size_t index = 0; index < code.size(); ++index) {
        const char character = code[index];
        if (character == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (character == '\\' || character == '_' || character == '*') {
            ++index;
        } else if (character == ';') {
            return 0; // the first section decides
        } else if (character == '[') {
            const std::size_t end = code.find(']', index);
            if (end == std::string_view::npos)
                return 0;
            const std::string_view inside = code.substr(index + 1, end - index - 1);
            if (!inside.empty() && inside.find_first_not_of(inside[0]) == std::string_view::npos) {
                const char unit = static_cast<char>(inside[0] | 0x20);
                if (unit == 'h' || unit == 'm' || unit == 's')
                    return unit;
            }
            index = end;
        }
    }
    return 0;
}

char NumberFormatKind(int id, std::string_view code)
{
    if (code.empty() && id == 46)
        code = "[h]:mm:ss";
    if (const char unit = ElapsedUnit(code))
        return unit;
    if (!parts::IsDateFormat(id, code))
        return 0;
    return parts::IsTimeOfDayFormat(id, code) ? 't' : 'd';
}

std::string ElapsedText(double days, char unit)
{
    if (!std::isfinite(days) || std::fabs(days) > 1e9)
        return std::string();
    const long long total = std::llround(std::fabs(days) * 86400.0);
    const char *sign = days < 0 && total > 0 ? "-" : "";
    char text[64];
    if (unit == 'h')
        std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", sign, total / 3600,
                      total / 60 % 60, total % 60);
    else if (unit == 'm')
        std::snprintf(text, sizeof text, "%s%02lld:%02lld", sign, total / 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%s%02lld", sign, total);
    return text;
}

void PutElapsed(CellVisitor &visitor, std::uint16_t row, std::uint16_t column, double days,
                char unit)
{
    const std::string text = ElapsedText(days, unit);
    if (text.empty())
        visitor.number(row, column, days);
    else
        visitor.text(row, column, text);
}

bool IsBareRecordStream(std::string_view file)
{
    const int version = VersionOf(file);
    return version >= 2 && version <= 4;
}

std::optional<OlderWorkbook> OlderWorkbook::Open(std::string_view stream,
                                                 const CodePages &codePages)
{
    OlderWorkbook workbook;
    workbook.m_version = VersionOf(stream);
    if (workbook.m_version == 0)
        return std::nullopt;
    workbook.m_stream = stream;
    workbook.m_codePages = &codePages;
    const int version = workbook.m_version;
    std::map<int, std::string> formats;
    int formatCount = 0;
    std::vector<int> formatOfStyle;
    std::optional<std::uint16_t> codePage;
    std::vector<std::uint16_t> fontCodePages; // by FONT record
    std::vector<std::size_t> fontOfStyle;
    std::vector<std::pair<std::size_t, std::string_view>> sheets;
    std::size_t at = RecordAt(stream, 0)->next;
    // The global records: up to the workbook's end (Excel 5.0 and 95), or the sheet's own
    // records before its first cell (Excel 2.x to 4.0).
    for (int depth = 1; depth > 0;) {
        const std::optional<Record> item = RecordAt(stream, at);
        if (!item)
            return std::nullopt;
        at = item->next;
        const std::string_view data = item->data;
        if (IsBeginOfFile(item->type)) {
            ++depth;
        } else if (item->type == record::EndOfFile) {
            --depth;
        } else if (depth > 1) {
            continue;
        } else if (item->type == record::FilePass) {
            workbook.m_encrypted = true;
            return workbook;
        } else if (item->type == record::CodePage && data.size() >= 2) {
            // A record too short to hold a code page is passed over.
            codePage = U16(data, 0);
        } else if (item->type == record::Font && version == 5) {
            // The character set: Excel 5.0 and 95 fonts name one, the older ones none.
            fontCodePages.push_back(
                data.size() >= 13 ? CodePageOfCharacterSet(static_cast<unsigned char>(data[12]))
                                  : 0);
        } else if (item->type == record::DateMode && data.size() >= 2) {
            workbook.m_from1904 = U16(data, 0) == 1;
        } else if ((item->type == record::Format2 || item->type == record::Format)
                   && !data.empty()) {
            // Excel 5.0 and 95 give each format its id; the older ones count them in order.
            const std::size_t countAt = version == 5 || item->type == record::Format ? 2 : 0;
            const int id = version == 5 && data.size() >= 2 ? U16(data, 0) : formatCount;
            ++formatCount;
            if (Fits(data, countAt, 1)
                && Fits(data, countAt + 1, static_cast<unsigned char>(data[countAt])))
                formats[id] = std::string(
                    data.substr(countAt + 1, static_cast<unsigned char>(data[countAt])));
        } else if (item->type == record::ExtendedFormat && version == 5 && data.size() >= 4) {
            formatOfStyle.push_back(U16(data, 2));
            fontOfStyle.push_back(U16(data, 0));
        } else if ((item->type == record::ExtendedFormat3 || item->type == record::ExtendedFormat4)
                   && data.size() >= 2) {
            formatOfStyle.push_back(static_cast<unsigned char>(data[1]));
        } else if (item->type == record::BoundSheet && version == 5 && data.size() >= 7) {
            // Worksheets only (type 0); charts and macro sheets are no tables.
            if (data[5] != 0)
                continue;
            const std::size_t length = static_cast<unsigned char>(data[6]);
            if (!Fits(data, 7, length))
                return std::nullopt;
            sheets.emplace_back(U32(data, 0), data.substr(7, length));
        }
    }
    // The format codes are ASCII but for texts in quotes, in the code page too.
    const auto kindOf = [&](int id) {
        const auto code = formats.find(id);
        return NumberFormatKind(version == 5 ? id : -1,
                                code == formats.end() ? std::string_view() : code->second);
    };
    if (version == 2) {
        for (int id = 0; id < 64; ++id)
            workbook.m_styleKinds.push_back(kindOf(id));
    } else {
        for (const int format : formatOfStyle)
            workbook.m_styleKinds.push_back(kindOf(format));
    }
    // A workbook without a code page of its own has its texts in their fonts' character sets:
    // a cell's in its style's font, the others (sheet names) in the default font (font 0).
    if (codePage) {
        workbook.m_codePage = *codePage;
    } else if (!fontCodePages.empty()) {
        workbook.m_codePage = fontCodePages[0];
        for (const std::size_t font : fontOfStyle) {
            // Font 4 is never written: the fifth FONT record is font 5.
            const std::size_t position = font < 4 ? font : font - 1;
            workbook.m_styleCodePages.push_back(font != 4 && position < fontCodePages.size()
                                                    ? fontCodePages[position]
                                                    : workbook.m_codePage);
        }
    }
    if (version == 5) {
        for (const auto &[offset, name] : sheets)
            workbook.m_sheets.emplace_back(offset, workbook.text(name, workbook.m_codePage));
    } else {
        workbook.m_sheets.emplace_back(0, std::string());
    }
    return workbook;
}

std::string OlderWorkbook::text(std::string_view bytes, std::uint16_t codePage) const
{
    return m_codePages->utf8(codePage, bytes);
}

std::uint16_t OlderWorkbook::codePageOf(std::size_t style) const
{
    return style < m_styleCodePages.size() ? m_styleCodePages[style] : m_codePage;
}

std::vector<std::string> OlderWorkbook::sheetNames() const
{
    return parts::SheetNames(m_sheets);
}

bool OlderWorkbook::sheetsStartWhereTheySay() const
{
    return parts::SheetsStartWhereTheySay(m_stream, m_sheets, IsBeginOfFile);
}

void OlderWorkbook::putNumber(CellVisitor &visitor, std::uint16_t row, std::uint16_t column,
                              char kind, double value) const
{
    if (column >= 256)
        return;
    if (kind == 'd' || kind == 't') {
        parts::PutDate(visitor, row, column, value, m_from1904, kind == 'd');
    } else if (kind != 0) {
        PutElapsed(visitor, row, column, value, kind);
    } else {
        visitor.number(row, column, value);
    }
}

Reading OlderWorkbook::readCells(std::size_t sheet, CellVisitor &visitor) const
{
    if (sheet >= m_sheets.size())
        return Reading::Damaged;
    std::optional<Record> item = RecordAt(m_stream, m_sheets[sheet].first);
    if (!item || !IsBeginOfFile(item->type))
        return Reading::Damaged;
    // Excel 2.x keeps a cell's format in its attributes (3 bytes): the second one's low bits
    // are the format's position. The later versions keep an XF index (2 bytes).
    const auto kindOf = [&](std::string_view data, bool attributes) -> char {
        const std::size_t style =
            attributes ? static_cast<unsigned char>(data[5]) & 0x3F : U16(data, 4);
        return style < m_styleKinds.size() ? m_styleKinds[style] : 0;
    };
    // The formula cell whose text result is due in a STRING record, and its code page.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> waitingText;
    std::uint16_t waitingCodePage = 0;
    std::string joined; // a text continued past its record
    int depth = 1;
    while (depth > 0) {
        item = RecordAt(m_stream, item->next);
        if (!item)
            return Reading::Damaged;
        const std::string_view data = item->data;
        const std::uint16_t type = item->type;
        if (IsBeginOfFile(type)) {
            ++depth;
            continue;
        }
        if (type == record::EndOfFile) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        if ((type == record::String || type == record::String2) && waitingText) {
            const std::size_t countSize = type == record::String2 ? 1 : 2;
            if (!Fits(data, 0, countSize))
                return Reading::Damaged;
            const std::size_t count =
                countSize == 1 ? static_cast<unsigned char>(data[0]) : U16(data, 0);
            const std::optional<std::string_view> bytes =
                TextBytes(m_stream, *item, countSize, count, joined);
            if (!bytes)
                return Reading::Damaged;
            if (count > 0 && waitingText->second < 256)
                visitor.text(waitingText->first, waitingText->second,
                             text(*bytes, waitingCodePage));
            waitingText.reset();
            continue;
        }
        // Records that may come between a formula and its text result.
        if (type != record::Array2 && type != record::Array && type != record::SharedFormula
            && type != record::SharedFormula5 && type != record::Table2
            && type != record::Table && type != record::Continue)
            waitingText.reset();
        // Every cell record starts with its row and column.
        const bool cell = type == record::Integer2 || type == record::Number2
                          || type == record::Label2 || type == record::BoolOrError2
                          || type == record::Formula || type == record::Formula3
                          || type == record::Formula4 || type == record::Number
                          || type == record::Label || type == record::RichLabel
                          || type == record::BoolOrError || type == record::Rk;
        const bool attributes = type == record::Integer2 || type == record::Number2
                                || type == record::Label2 || type == record::BoolOrError2
                                || (type == record::Formula && m_version == 2);
        const std::size_t valueAt = attributes ? 7 : 6;
        if (cell && data.size() < valueAt)
            return Reading::Damaged;
        const std::uint16_t row = cell ? U16(data, 0) : 0;
        const std::uint16_t column = cell ? U16(data, 2) : 0;
        // The code page of a cell's text: its XF's font's (Excel 2.x's cells name no XF that
        // could have one).
        const std::uint16_t codePage = codePageOf(cell && !attributes ? U16(data, 4) : SIZE_MAX);
        switch (type) {
        case record::Integer2:
            if (data.size() < 9)
                return Reading::Damaged;
            putNumber(visitor, row, column, kindOf(data, attributes), U16(data, 7));
            break;
        case record::Number2:
        case record::Number:
            if (data.size() < valueAt + 8)
                return Reading::Damaged;
            putNumber(visitor, row, column, kindOf(data, attributes), F64(data, valueAt));
            break;
        case record::Rk:
            if (data.size() < 10)
                return Reading::Damaged;
            putNumber(visitor, row, column, kindOf(data, attributes),
                      parts::RkNumber(U32(data, 6)));
            break;
        case record::MultipleRk: {
            if (data.size() < 6 || (data.size() - 6) % 6 != 0)
                return Reading::Damaged;
            const std::uint16_t first = U16(data, 2);
            const std::size_t cells = (data.size() - 6) / 6;
            for (std::size_t index = 0; index < cells && first + index < 256; ++index) {
                const std::size_t style = U16(data, 4 + index * 6);
                putNumber(visitor, U16(data, 0), static_cast<std::uint16_t>(first + index),
                          style < m_styleKinds.size() ? m_styleKinds[style] : 0,
                          parts::RkNumber(U32(data, 6 + index * 6)));
            }
            break;
        }
        case record::Label2:
        case record::Label:
        case record::RichLabel: {
            const std::size_t countSize = type == record::Label2 ? 1 : 2;
            if (data.size() < valueAt + countSize)
                return Reading::Damaged;
            const std::size_t count = countSize == 1
                                          ? static_cast<unsigned char>(data[valueAt])
                                          : U16(data, valueAt);
            const std::optional<std::string_view> bytes =
                TextBytes(m_stream, *item, valueAt + countSize, count, joined);
            if (!bytes)
                return Reading::Damaged;
            if (count > 0 && column < 256)
                visitor.text(row, column, text(*bytes, codePage));
            break;
        }
        case record::BoolOrError2:
        case record::BoolOrError:
            if (data.size() < valueAt + 2)
                return Reading::Damaged;
            // An error reads as empty.
            if (data[valueAt + 1] == 0 && column < 256)
                visitor.boolean(row, column, data[valueAt] != 0);
            break;
        case record::Formula:
        case record::Formula3:
        case record::Formula4: {
            // A record too short for its result reads as an empty cell.
            if (data.size() < valueAt + 8 || column >= 256)
                break;
            const std::string_view result = data.substr(valueAt, 8);
            if (U16(result, 6) != 0xFFFF) {
                putNumber(visitor, row, column, kindOf(data, attributes), F64(result, 0));
            } else if (result[0] == 0) {
                waitingText.emplace(row, column);
                waitingCodePage = codePage;
            } else if (result[0] == 1) {
                visitor.boolean(row, column, result[2] != 0);
            }
            break;
        }
        default:
            break;
        }
    }
    return Reading::Read;
}

} // namespace excel::xls
