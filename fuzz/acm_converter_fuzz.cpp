// The format converter with two format records (18 bytes and their extra bytes) from the
// input, then the rest of the input fed in calls of arbitrary sizes and fetched into
// arbitrary room.

#include "fuzz/fuzz_input.h"
#include "voxtrel/codecs/acm_converter.h"

#include <vector>

using namespace voxtrel;

namespace {

WaveFormat TakeFormat(fuzz::FuzzInput &input)
{
    uint8_t record[WaveFormatBytes] = {};
    const size_t count = std::min(input.Left(), WaveFormatBytes);
    std::copy_n(input.Take(count), count, record);
    const WaveFormat format = ReadWaveFormat(record);
    input.Take(format.extraSize);
    return format;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const WaveFormat source = TakeFormat(input);
    const WaveFormat destination = TakeFormat(input);
    AcmConverter converter;
    if (converter.Open(source, destination) == 0)
        return 0;
    while (input.Left() > 0) {
        const size_t asked = input.Number(2) % 4097;
        const size_t room = input.Number(2);
        const size_t piece = std::min(asked, input.Left());
        const uint8_t *start = input.Take(piece);
        std::vector<uint8_t> bytes(start, start + piece);
        const int32_t made = converter.Convert(bytes.data(), static_cast<int32_t>(bytes.size()));
        if (made > 0) {
            std::vector<uint8_t> fetched(room);
            converter.Fetch(fetched.data(), static_cast<int32_t>(room));
        }
    }
    return 0;
}
