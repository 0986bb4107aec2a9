/*
 * Supplies play tests with one minute of A-law speech. It is made once per process by running
 * espeak-ng and then sox through the shell, in a private folder. The result is cached in a
 * function-local static, so every caller shares one vector. Any failed step yields an empty
 * vector, which callers must treat as the tools being absent.
 */
#pragma once

#include "tests/voxtrel/private_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// One minute at 8000 one-byte samples a second: 480000 bytes.
inline constexpr int kMinute = 60 * 8000;

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path &file)
{
    std::ifstream input(file, std::ios::binary);
    // A file that cannot be opened reads as no bytes, so a missing output ends up as the too-short
    // case below.
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// A minute of espeak-ng speech as the line carries it: A-law at 8 kHz, made in a folder of its
// own that goes afterwards; without dither, always the same bytes. Empty when the tools are
// missing.
inline const std::vector<uint8_t> &MinuteOfSpeech()
{
    namespace fs = std::filesystem;
    using Bytes = std::vector<uint8_t>;
    // A static local initialised by a lambda runs the tools only on the first call, even with
    // several threads.
    static const Bytes speech = [] {
        const voxtrel::line_signals::PrivateFolder folder;
        if (folder.Path().empty())
            return Bytes{};
        const fs::path text = folder.Path() / "text.txt";
        std::ofstream(text)
            << "Thank you for calling our shop. Your order arrived yesterday evening and is "
               "ready for collection. We open at eight o'clock every morning except Sunday. "
               "Members receive points with each purchase, ten points for every hundred "
               "spent. Please call us back on one three eight, zero seven nine five, four "
               "two six one. The new season's fruit and vegetables are in, at very good "
               "prices this week. If you have any questions about delivery or payment, we "
               "will answer them quickly. Have a good day, and see you soon. ";
        const fs::path wave = folder.Path() / "speech.wav";
        const fs::path alaw = folder.Path() / "minute.alaw";
        // "repeat 6" plays the speech seven times over, so the output is longer than a minute and
        // can be cut to length below.
        const std::string command = "espeak-ng -v en -s 150 -f '" + text.string() + "' -w '"
            + wave.string() + "' && sox -D '" + wave.string()
            + "' -r 8000 -c 1 -e a-law -t raw '" + alaw.string() + "' repeat 6";
        if (std::system(command.c_str()) != 0)
            return Bytes{};
        Bytes bytes = ReadBytes(alaw);
        // Output shorter than a minute counts as a failure, the same as a missing tool.
        if (bytes.size() < static_cast<size_t>(kMinute))
            return Bytes{};
        // Cuts to exactly kMinute bytes, so every caller sees the same length.
        bytes.resize(kMinute);
        return bytes;
    }();
    return speech;
}
