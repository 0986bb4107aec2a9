// Appending a recording to a file of arbitrary bytes: the format (1 byte), the tail at stop
// (2 bytes) and the number of recorded blocks (1 byte) come first, the file after them.

#include "fuzz/fuzz_input.h"
#include "fuzz/record_file_fuzz.h"
#include "voxtrel/audio/record_file_header.h"
#include "voxtrel/audio/record_file_writer.h"

#include <vector>

using namespace voxtrel::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    voxtrel::fuzz::FuzzInput input(data, size);
    const int32_t format = static_cast<int32_t>(input.Number(1) % 4);
    const auto tail = static_cast<int64_t>(static_cast<int16_t>(input.Number(2)));
    const uint32_t blocks = input.Number(1) % 16;
    const size_t left = input.Left();
    const uint8_t *file = input.Take(left);
    ReadRecordFileHeader(file, static_cast<int64_t>(left), static_cast<int64_t>(left));

    const std::string path = voxtrel::fuzz::WriteInputFile("append.wav", file, left);
    static RecordFileWriter writer;
    writer.SetCurrentFormat(format);
    const int slot = writer.StartRecording(path.c_str(), 1);
    if (slot < 0)
        return 0;
    std::vector<uint8_t> block(96);
    for (uint32_t index = 0; index < blocks; ++index) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(index * 31 + i * 7);
        writer.WriteBlock(block.data(), nullptr, static_cast<int32_t>(block.size()));
    }
    writer.StopFile(slot, tail);
    return 0;
}
