/*
 * Decides whether a drivers32 file of name=value lines names the wave driver. WaveDriverInstalled
 * reads the file that the environment variable points to. Drivers32NamesWaveDriver parses its
 * lines into a map keyed by the lower-cased name. MatchesWaveDriver then compares the values of
 * wave and wave1 to wave9 with the driver's name.
 */
#include "voxtrel/audio/drivers32_file.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sstream>

#include "voxtrel/support/regular_file.h"

namespace voxtrel::audio {

namespace {

// A registry string value holds at most this many bytes with its terminator.
constexpr size_t kValueLimit = 260;
constexpr size_t kMinimumMatch = 4;
constexpr size_t kFileLimit = 64 * 1024;

char LowerAscii(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                 : character;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

} // namespace

bool MatchesWaveDriver(const std::string &value)
{
    const std::string driver = Lower(kWaveDriverName);
    // The value is cut to kValueLimit - 1 = 259 bytes, which leaves room for the terminator.
    const std::string given = Lower(value.substr(0, std::min(value.size(), kValueLimit - 1)));
    const size_t length = std::min(driver.size(), given.size());
    // Either string may be a prefix of the other. "ZwAuDrv32" and "zwau" both match, while "zwa"
    // fails because it is shorter than 4, and an empty value never matches.
    return length >= kMinimumMatch && driver.compare(0, length, given, 0, length) == 0;
}

bool Drivers32NamesWaveDriver(const std::string &text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Drops the carriage return of CRLF line ends so that it does not become part of the
        // value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        // Lines without '=' are skipped; the name and the value keep any spaces around the '='.
        if (equals == std::string::npos)
            continue;
        // Value names are not case-sensitive; the first of a name counts.
        values.emplace(Lower(line.substr(0, equals)), line.substr(equals + 1));
    }
    // Checks wave first, then wave1 through wave9, and stops at the first that matches.
    for (int index = 0; index <= 9; ++index) {
        const std::string name = index == 0 ? "wave" : "wave" + std::to_string(index);
        const auto found = values.find(name);
        if (found != values.end() && MatchesWaveDriver(found->second))
            return true;
    }
    return false;
}

bool WaveDriverInstalled()
{
    const char *path = std::getenv(kDrivers32Variable);
    if (path == nullptr || *path == '\0')
        return false;
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY);
    if (!file.Valid())
        return false;
    std::string text(kFileLimit, '\0');
    // A negative read result counts as nothing read, which leaves empty text; a file over 64 KiB
    // is read only up to that size.
    text.resize(static_cast<size_t>(
        std::max<int64_t>(ReadAll(file.Get(), text.data(), kFileLimit), 0)));
    return Drivers32NamesWaveDriver(text);
}

} // namespace voxtrel::audio
