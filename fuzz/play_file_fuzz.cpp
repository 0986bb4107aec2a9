// The play file reader on a file of arbitrary bytes: the probe, then every read the kind
// the probe found takes, in odd sizes, through a loop back to the data.

#include "fuzz/record_file_fuzz.h"
#include "voxtrel/audio/play_file_info.h"
#include "voxtrel/audio/play_file_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = voxtrel::fuzz::WriteInputFile("play.wav", data, size);
    voxtrel::audio::PlayFileInfo info;
    voxtrel::audio::ProbePlayFile(path.c_str(), info);

    voxtrel::audio::PlayFileStream stream;
    if (!stream.OpenFile(path.c_str()))
        return 0;
    static uint8_t buffer[voxtrel::audio::PlayFileStream::kRefillBytes + 1];
    const int32_t sizes[] = {voxtrel::audio::PlayFileStream::kRefillBytes, 1, 63, 7, 1999};
    for (int round = 0; round < 2; ++round) {
        // A file of a few hundred kilobytes at most: every read takes at least a byte.
        for (int read = 0; read < 4000; ++read) {
            if (stream.Read(buffer, sizes[read % 5]) <= 0)
                break;
        }
        stream.Rewind();
    }
    return 0;
}
