/*
 * Adds six one-argument SQL functions to a SQLite connection. year, month and day take parts of a
 * date text, cdate rewrites that text in a fixed zero-padded form, currencytext shows money units
 * as a decimal, and datetext drops a midnight time. The date functions share parseDate and return
 * NULL for any argument that is not text or does not parse. RegisterSqlFunctions must run on each
 * connection before statements use these functions, because SQLite functions belong to a single
 * connection.
 */
#include "data/sql_functions.h"

#include "data/money.h"
#include "data/sqlite_handle.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Fields stay 0 when the text has no time, or only part of one.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reads digits up to `maximum` of them; false when there is none.
bool readNumber(const unsigned char *&cursor, const unsigned char *end, int maximum, int &value)
{
    // Stops at the first non-digit or after maximum digits, so with a maximum of 4 the text
    // "12345" yields 1234 and leaves the cursor on '5'.
    int digits = 0;
    value = 0;
    while (cursor < end && digits < maximum && *cursor >= '0' && *cursor <= '9') {
        value = value * 10 + (*cursor - '0');
        ++cursor;
        ++digits;
    }
    return digits > 0;
}

std::optional<DateParts> parseDate(const unsigned char *text, int length)
{
    const unsigned char *cursor = text;
    const unsigned char *end = text + length;
    while (cursor < end && *cursor == ' ')
        ++cursor;
    DateParts parts;
    // Leading spaces are skipped. The year has up to four digits and must be followed by '-' or
    // '/', and the month must be followed by that same separator, so "1/2-3" gives NULL.
    if (!readNumber(cursor, end, 4, parts.year) || cursor >= end)
        return std::nullopt;
    const unsigned char separator = *cursor;
    if (separator != '-' && separator != '/')
        return std::nullopt;
    ++cursor;
    if (!readNumber(cursor, end, 2, parts.month) || cursor >= end || *cursor != separator)
        return std::nullopt;
    ++cursor;
    if (!readNumber(cursor, end, 2, parts.day))
        return std::nullopt;
    // The month must lie in 1 to 12 and the day in 1 to 31; otherwise the whole date is NULL.
    if (parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31)
        return std::nullopt;
    // The time is optional and is read as far as it goes. "h:mm" sets hour and minute and leaves
    // second at 0, and an hour with no ':' after it is kept on its own.
    if (cursor < end && (*cursor == ' ' || *cursor == 'T')) {
        ++cursor;
        if (readNumber(cursor, end, 2, parts.hour) && cursor < end && *cursor == ':') {
            ++cursor;
            readNumber(cursor, end, 2, parts.minute);
            if (cursor < end && *cursor == ':') {
                ++cursor;
                readNumber(cursor, end, 2, parts.second);
            }
        }
    }
    return parts;
}

std::optional<DateParts> argumentDate(sqlite3_value *argument)
{
    if (sqlite3_value_type(argument) != SQLITE_TEXT)
        return std::nullopt;
    const unsigned char *text = sqlite3_value_text(argument);
    return parseDate(text, sqlite3_value_bytes(argument));
}

// Each field gets its own template instance, chosen by the member pointer, so year, month and day
// share one body.
template <int DateParts::*Part>
void datePart(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const std::optional<DateParts> parts = argumentDate(arguments[0]);
    if (parts)
        sqlite3_result_int(context, (*parts).*Part);
    else
        sqlite3_result_null(context);
}

void cdate(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const std::optional<DateParts> parts = argumentDate(arguments[0]);
    if (!parts) {
        sqlite3_result_null(context);
        return;
    }
    // Example: "1/2/3 4:5" gives "0001-02-03 04:05:00".
    std::array<char, 32> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d",
                                     parts->year, parts->month, parts->day, parts->hour,
                                     parts->minute, parts->second);
    // SQLITE_TRANSIENT makes SQLite copy the text, since buffer lives only for this call.
    sqlite3_result_text(context, buffer.data(), length, SQLITE_TRANSIENT);
}

// A money column's Currency text ("120", "12.5"), so a search finds 120 by "120" and not by
// its stored units. Anything but an integer is given back as stored.
void currencytext(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *argument = arguments[0];
    if (sqlite3_value_type(argument) != SQLITE_INTEGER) {
        sqlite3_result_value(context, argument);
        return;
    }
    // Money::toText written straight into a buffer: searches call this for every row.
    const sqlite3_int64 units = sqlite3_value_int64(argument);
    const bool negative = units < 0;
    // The negation is done in unsigned arithmetic, so even the most negative 64-bit value gets its
    // magnitude.
    const auto magnitude = negative ? 0 - static_cast<sqlite3_uint64>(units)
                                    : static_cast<sqlite3_uint64>(units);
    constexpr sqlite3_uint64 UnitsPerWhole = 10000;
    std::array<char, 32> buffer{};
    // Written from the back: the fraction's digits without trailing zeros, then the whole part.
    std::size_t start = buffer.size();
    // Example: 125000 units gives a whole part of 12 and a fraction of 5000. Cutting trailing
    // zeros leaves 5 with one digit, so the text is "12.5"; -125000 gives "-12.5".
    sqlite3_uint64 fraction = magnitude % UnitsPerWhole;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (; digits > 0; --digits, fraction /= 10)
            buffer[--start] = static_cast<char>('0' + fraction % 10);
        buffer[--start] = '.';
    }
    sqlite3_uint64 whole = magnitude / UnitsPerWhole;
    do {
        buffer[--start] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        buffer[--start] = '-';
    const int length = static_cast<int>(buffer.size() - start);
    sqlite3_result_text(context, buffer.data() + start, length, SQLITE_TRANSIENT);
}

// A stored date-time as the grids show it: a time of exactly midnight reads as the date alone.
void datetext(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *argument = arguments[0];
    constexpr char Midnight[] = " 00:00:00";
    constexpr int DateLength = 10;
    // 10 + 10 - 1 = 19, the length of "YYYY-MM-DD HH:MM:SS". Only a text of exactly that length
    // that ends in " 00:00:00" is cut to its first 10 bytes; any other value comes back unchanged.
    constexpr int StoredLength = DateLength + static_cast<int>(sizeof(Midnight)) - 1;
    if (sqlite3_value_type(argument) == SQLITE_TEXT
        && sqlite3_value_bytes(argument) == StoredLength) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argument));
        if (std::memcmp(text + DateLength, Midnight, sizeof(Midnight) - 1) == 0) {
            sqlite3_result_text(context, text, DateLength, SQLITE_TRANSIENT);
            return;
        }
    }
    sqlite3_result_value(context, argument);
}

} // namespace

bool RegisterSqlFunctions(const QSqlDatabase &database)
{
    sqlite3 *connection = SqliteHandle(database.driver());
    if (!connection)
        return false;
    // SQLITE_DETERMINISTIC tells SQLite that the same argument always gives the same result.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Function {
        const char *name;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
    };
    const Function functions[] = {
        {"year", &datePart<&DateParts::year>},
        {"month", &datePart<&DateParts::month>},
        {"day", &datePart<&DateParts::day>},
        {"cdate", &cdate},
        {"currencytext", &currencytext},
        {"datetext", &datetext},
    };
    // Returns false at the first registration that fails; the functions registered before it stay
    // registered.
    for (const Function &function : functions) {
        if (sqlite3_create_function_v2(connection, function.name, 1, flags, nullptr,
                                       function.call, nullptr, nullptr, nullptr)
            != SQLITE_OK) {
            return false;
        }
    }
    return true;
}
