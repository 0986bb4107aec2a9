// Writes the rows of table zphone as tab-separated text: phone, code, province, city,
// cardtype. Places come from libphonenumber's offline geocoder (Chinese descriptions of
// China's numbers), carriers from the prefix table given on the command line.
//
// Usage: zphone-generator CARRIERS_TSV OUTPUT_TSV

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;

struct Place {
    std::string province;
    std::string city;
};

// "广东省深圳市" -> 广东省 + 深圳市; a municipality ("北京市") is a province without a city.
Place SplitPlace(const std::string &description)
{
    for (const std::string_view suffix : {std::string_view("自治区"), std::string_view("省")}) {
        const std::size_t at = description.find(suffix);
        if (at != std::string::npos) {
            const std::size_t end = at + suffix.size();
            return {description.substr(0, end), description.substr(end)};
        }
    }
    return {description, std::string()};
}

class Geocoder {
public:
    Geocoder() : m_locale("zh", "CN")
    {
        // Numbers without an area in the data are described by the country's name alone.
        icu::UnicodeString country;
        icu::Locale("", "CN").getDisplayCountry(m_locale, country);
        country.toUTF8String(m_country);
    }

    // The place of a national number of China, empty when the data names only the country.
    std::string describe(unsigned long long nationalNumber) const
    {
        PhoneNumber number;
        number.set_country_code(86);
        number.set_national_number(nationalNumber);
        const std::string text = m_geocoder.GetDescriptionForValidNumber(number, m_locale);
        return text == m_country ? std::string() : text;
    }

private:
    PhoneNumberOfflineGeocoder m_geocoder;
    icu::Locale m_locale;
    std::string m_country;
};

std::vector<std::pair<std::string, std::string>> ReadCarriers(const char *path)
{
    std::vector<std::pair<std::string, std::string>> carriers;
    std::ifstream input(path);
    std::string line;
    while (std::getline(input, line)) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        carriers.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return carriers;
}

// The carrier of the longest matching prefix.
std::string CarrierOf(const std::vector<std::pair<std::string, std::string>> &carriers,
                      const std::string &prefix)
{
    std::string best;
    std::size_t bestLength = 0;
    for (const auto &[start, name] : carriers) {
        if (start.size() > bestLength && prefix.compare(0, start.size(), start) == 0) {
            best = name;
            bestLength = start.size();
        }
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zphone-generator CARRIERS_TSV OUTPUT_TSV\n");
        return 2;
    }
    const auto carriers = ReadCarriers(argv[1]);
    if (carriers.empty()) {
        std::fprintf(stderr, "zphone-generator: no carriers in %s\n", argv[1]);
        return 1;
    }
    const Geocoder geocoder;

    // Area codes: "010" and "020"-"029", then "0300"-"0999"; each tried with a local number.
    std::vector<std::pair<std::string, std::string>> codes;
    std::map<std::string, std::vector<std::string>> codesOfPlace;
    auto addCode = [&](const std::string &code, unsigned long long national) {
        const std::string place = geocoder.describe(national);
        if (place.empty())
            return;
        codes.emplace_back(code, place);
        codesOfPlace[place].push_back(code);
    };
    addCode("010", 1023456789ULL / 10);
    for (int second = 20; second <= 29; ++second)
        addCode("0" + std::to_string(second), second * 100000000ULL + 23456789ULL);
    for (int area = 300; area <= 999; ++area)
        addCode("0" + std::to_string(area), area * 10000000ULL + 2345678ULL);

    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    if (!output) {
        std::fprintf(stderr, "zphone-generator: cannot write %s\n", argv[2]);
        return 1;
    }
    output << "phone\tcode\tprovince\tcity\tcardtype\n";
    for (const auto &[code, place] : codes) {
        const Place split = SplitPlace(place);
        output << '\t' << code << '\t' << split.province << '\t' << split.city << "\t\n";
    }

    // Mobile prefixes: seven digits 1300000-1999999; the code is filled when the place has
    // exactly one area code.
    std::size_t mobileRows = 0;
    for (unsigned long long prefix = 1300000; prefix <= 1999999; ++prefix) {
        const std::string place = geocoder.describe(prefix * 10000ULL);
        if (place.empty())
            continue;
        const std::string text = std::to_string(prefix);
        const auto found = codesOfPlace.find(place);
        const std::string code =
            found != codesOfPlace.end() && found->second.size() == 1 ? found->second.front()
                                                                     : std::string();
        const Place split = SplitPlace(place);
        output << text << '\t' << code << '\t' << split.province << '\t' << split.city << '\t'
               << CarrierOf(carriers, text) << '\n';
        ++mobileRows;
    }
    output.close();
    if (!output) {
        std::fprintf(stderr, "zphone-generator: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(stderr, "zphone-generator: %zu area codes, %zu mobile prefixes\n", codes.size(),
                 mobileRows);
    return 0;
}
