// Arbitrary name lists for the speech recogniser.

#include <cstddef>
#include <cstdint>
#include <string>

#include "voxtrel/dsp/speech/speech_names.h"
#include "voxtrel/dsp/speech/speech_recognizer.h"

using namespace voxtrel::speech;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string names(reinterpret_cast<const char *>(data), size);
    // Static, so each input sets a new list on the recogniser left by earlier runs.
    static SpeechRecognizer recognizer;
    recognizer.SetNameList(names.c_str());
    // Every entry made from the stored names must be non-empty, or the run traps.
    for (const std::string &entry : SpeechEntries(recognizer.Names())) {
        if (entry.empty())
            __builtin_trap();
    }
    (void)recognizer.Result(0);
    return 0;
}
