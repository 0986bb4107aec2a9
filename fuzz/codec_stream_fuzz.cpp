// The G.729 file header reader and the codec stream's decoder on arbitrary bytes, fed in
// arbitrary pieces.

#include "fuzz/fuzz_input.h"
#include "voxtrel/codecs/codec_stream.h"

#include <vector>

using namespace voxtrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> whole(data, data + size);
    // The header reader sees the whole input at once, before the stream sees it in pieces.
    CodecStream::ReadG729Header(whole.data(), static_cast<int32_t>(whole.size()));

    fuzz::FuzzInput input(data, size);
    CodecStream stream;
    std::vector<int16_t> samples(1024);
    while (input.Left() > 0) {
        // Each piece is 0 to 255 bytes, cut short at the input's end. The next byte times four, 0
        // to 1020, is the count of samples taken, which fits the 1024-sample buffer.
        const size_t asked = input.Number(1);
        const size_t piece = std::min(asked, input.Left());
        const uint8_t *start = input.Take(piece);
        std::vector<uint8_t> bytes(start, start + piece);
        stream.DecodeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.TakeDecoded(samples.data(), static_cast<int32_t>(input.Number(1) * 4));
    }
    return 0;
}
