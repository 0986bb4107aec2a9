// Recording through the loaded library on the emulated box: a minute of far-end speech in
// each file format, read back by sox, libsndfile and bcg729, and the same audio delivered to
// a callback in a format of its own and to a window that never pumps its messages.

#include "tests/voxtrel/dlopen_box/box_fixture.h"
#include "tests/voxtrel/dlopen_box/minute_of_speech.h"

#include <sndfile.h>
extern "C" {
#include <bcg729/decoder.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;
using voxtrel::device::EmulatedLine;

// Samples per second of every 8 kHz file; in the A-law file each sample is one byte, so byte
// counts are sample counts.
constexpr int kRate = 8000;
// The message the library posts to the record-buffer window; each post's wParam is summed below as
// a byte count.
constexpr uint32_t kRecordBuffer = 0x0400 + 703;

// True only when the shell reports a zero exit status.
bool RunCommand(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// Reads the bytes as native-endian 16-bit samples; an odd trailing byte is dropped.
Samples ToSamples(const Bytes &bytes)
{
    Samples samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The defaults, rate 0 and frames -1, stay when libsndfile cannot open the file, so a failed open
// never matches an expected count.
struct SoundFile {
    int rate = 0;
    long frames = -1;
    Samples samples;
};

// Sizes the buffer to the header's frame count, then shrinks it to what sf_read_short actually
// returned, so a short file shows up as fewer samples.
SoundFile ReadBySndfile(const fs::path &file)
{
    SF_INFO info{};
    SNDFILE *handle = sf_open(file.c_str(), SFM_READ, &info);
    SoundFile sound;
    if (handle == nullptr)
        return sound;
    sound.rate = info.samplerate;
    sound.frames = static_cast<long>(info.frames);
    sound.samples.resize(static_cast<size_t>(info.frames));
    sound.samples.resize(static_cast<size_t>(
        sf_read_short(handle, sound.samples.data(), static_cast<sf_count_t>(info.frames))));
    sf_close(handle);
    return sound;
}

// soxi's rate and sample count of a file: {-1, -1} when it cannot read it.
std::pair<long, long> ReadBySoxi(const fs::path &file)
{
    // Runs soxi with one option and reads one number; -1 when the pipe cannot start, no number is
    // printed, or soxi exits non-zero.
    auto ask = [&file](const char *option) {
        FILE *pipe = popen(("soxi " + std::string(option) + " '" + file.string()
                            + "' 2>/dev/null").c_str(), "r");
        long value = -1;
        if (pipe == nullptr)
            return value;
        if (std::fscanf(pipe, "%ld", &value) != 1)
            value = -1;
        return pclose(pipe) == 0 ? value : -1L;
    };
    // Rate from -r and sample count from -s.
    return {ask("-r"), ask("-s")};
}

// Signal-to-noise ratio of test against reference in dB, at the best lag within ±maxLag.
double SnrDb(const Samples &reference, const Samples &test, int maxLag)
{
    // Stays at -1000 when no lag had any reference energy in its overlap.
    double best = -1000.0;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double signal = 0.0;
        double noise = 0.0;
        // A negative lag starts the reference later so that j is never negative; for example lag
        // -2 pairs reference[2] with test[0].
        for (size_t i = static_cast<size_t>(std::max(0, -lag)); i < reference.size(); ++i) {
            const size_t j = i + static_cast<size_t>(lag);
            if (j >= test.size())
                break;
            signal += double(reference[i]) * reference[i];
            noise += (double(reference[i]) - test[j]) * (double(reference[i]) - test[j]);
        }
        if (signal > 0.0)
            best = std::max(best, 10.0 * std::log10(signal / std::max(noise, 1e-9)));
    }
    return best;
}

// The frames of a G.729 record file decoded by bcg729.
Samples DecodeByBcg729(const Bytes &file)
{
    bcg729DecoderChannelContextStruct *decoder = initBcg729DecoderChannel();
    Samples samples;
    // After the 44-byte header the file is read in 103-byte blocks: 3 leading bytes, then up to
    // ten 10-byte frames.
    for (size_t at = 44; at + 3 < file.size(); at += 103) {
        const size_t end = std::min(file.size(), at + 103);
        // Only whole frames are decoded, so a short last block gives fewer frames; each frame
        // yields 80 samples, 10 ms at 8 kHz.
        for (size_t frame = at + 3; frame + 10 <= end; frame += 10) {
            int16_t out[80];
            bcg729Decoder(decoder, &file[frame], 10, 0, 0, 0, out);
            samples.insert(samples.end(), out, out + 80);
        }
    }
    closeBcg729DecoderChannel(decoder);
    return samples;
}

// What the record callback received.
struct Received {
    // Guards the fields below between the library thread that calls the callback and the test that
    // reads them.
    std::mutex lock;
    Bytes bytes;
    int calls = 0;
    int user = 0;
};
// Global because the callback is a plain function pointer whose only context is the int user
// value.
Received g_received;

// Appends each block, counts the call and keeps the last user value, all under the lock.
void KeepRecordData(int user, const char *data, int count)
{
    std::lock_guard<std::mutex> lock(g_received.lock);
    g_received.bytes.insert(g_received.bytes.end(), data, data + count);
    ++g_received.calls;
    g_received.user = user;
}

class RecordFilesOnBox : public DlopenBox {
protected:
    // The folder is unique to this process and test, and emptied first so files left by an earlier
    // run cannot be read back.
    void SetUp() override
    {
        DlopenBox::SetUp();
        m_folder = fs::temp_directory_path()
            / ("voxtrel-box-record-" + std::to_string(getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        // The line is seized: the far end is heard.
        ASSERT_EQ(Call("TV_OffHookCtrl"), 1);
        HostClock().Advance(200);
    }
    void TearDown() override
    {
        // Closing the library first makes it finish and close its files before the folder is
        // removed.
        Call("TV_Disable");
        fs::remove_all(m_folder);
        DlopenBox::TearDown();
    }
    fs::path File(const std::string &name) { return m_folder / name; }
    // Sets the library-wide format, then starts; the result is the slot used by Stop and the path
    // queries, or a negative refusal.
    int Start(const std::string &name, int format, int append = 0)
    {
        EXPECT_EQ(Call("TV_SetRecordFileFormate", format), 1);
        return Get<int(const char *, int, int)>("TV_StartRecordFile")(File(name).c_str(), append,
                                                                      0);
    }
    // After a full recording it returns the whole seconds recorded, as the 61 after 61000 ms
    // shows.
    int Stop(int slot, int trim = 0)
    {
        return Get<int(int, int)>("TV_StopRecordFile")(slot, trim);
    }
    void FarEnd(const Bytes &alaw)
    {
        // The speech is scheduled on the emulated line at the current clock time, so it starts
        // with the next advance.
        const int64_t now = Now();
        HostBox().Script([&](EmulatedLine &line) { line.FarEnd(now, alaw); });
    }
    Samples Linear(const Bytes &alaw)
    {
        Samples linear(alaw.size());
        Get<int(const char *, int, short *)>("TV_ALaw2Linear")(
            reinterpret_cast<const char *>(alaw.data()), static_cast<int>(alaw.size()),
            linear.data());
        return linear;
    }

    fs::path m_folder;
    // Outlives the library's closing in TearDown.
    RecordingWindow m_window;
};

// Formats 0, 1 and 2 at once, with a callback that asks for 16-bit PCM at 16 kHz and a
// record-buffer window that never pumps its messages.
TEST_F(RecordFilesOnBox, AMinuteOfSpeechInTheWaveFormats)
{
    const Bytes &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    RecordingWindow &neverPumped = m_window;
    // Nothing ever pumps this window; its posts only accumulate, which the byte total below relies
    // on.
    ASSERT_EQ(Get<int(HWND)>("TV_RegRecBufWnd")(neverPumped.Handle()), 1);
    WAVEFORMATEX wide{1, 1, 16000, 32000, 2, 16, 0};
    // The callback's own format: 16-bit PCM at 16 kHz, unlike the 8 kHz files.
    Get<int(WAVEFORMATEX *, int)>("TV_SetRecordDataFormat")(&wide, 0);
    Get<int(int, RecordDataCallback)>("TV_RegRecordCallBack")(77, &KeepRecordData);
    g_received.bytes.clear();
    g_received.calls = 0;

    // Each start takes the next free slot, 0 to 2, all recording at once.
    ASSERT_EQ(Start("alaw.wav", 0), 0);
    ASSERT_EQ(Start("pcm.wav", 1), 1);
    ASSERT_EQ(Start("ima.wav", 2), 2);
    FarEnd(speech);
    // One second longer than the speech, so the whole minute lands in every file.
    HostClock().Advance(61000);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Stop(slot), 61) << slot;
    EXPECT_EQ(Call("TV_UnRegRecordCallBack"), 0);

    // Every block was posted to the window and recorded whole.
    const Bytes alaw = ReadBytes(File("alaw.wav"));
    ASSERT_GT(alaw.size(), 44u + 4000u);
    // The last 4000 bytes of data are left out of what counts as recorded, though soxi and sndfile
    // are expected to read them as samples.
    const long recorded = static_cast<long>(alaw.size()) - 44 - 4000;
    EXPECT_GT(recorded, 61 * kRate - 200);
    long posted = 0;
    for (const auto &post : neverPumped.Of(kRecordBuffer))
        posted += static_cast<long>(post.wParam);
    EXPECT_GE(posted, recorded);
    const Bytes data(alaw.begin() + 44, alaw.end() - 4000);
    // Seconds two to three of the speech are located first; subtracting 8000 gives where the
    // speech began in the recording.
    const auto found = std::search(data.begin(), data.end(), speech.begin() + 8000,
                                   speech.begin() + 16000);
    ASSERT_NE(found, data.end()) << "the far end's speech is not in the recording";
    const long speechStart = (found - data.begin()) - 8000;
    ASSERT_GE(speechStart, 0);
    // Caps the compared length at the minute of speech or at what the recording holds after its
    // start; for example with a start at 200 and 480000 recorded, only 479800 bytes are compared.
    const long heard = std::min<long>(kMinute, recorded - speechStart);
    EXPECT_GT(heard, kMinute - 200);
    EXPECT_TRUE(std::equal(speech.begin(), speech.begin() + heard, data.begin() + speechStart));

    // IMA ADPCM counts in whole 505-sample blocks, so the count rounds up; for example 1000
    // samples become 1010.
    const long ima = (recorded + 4000 + 504) / 505 * 505;
    const struct {
        const char *name;
        long samples;
    } files[] = {{"alaw.wav", recorded + 4000}, {"pcm.wav", recorded + 4000}, {"ima.wav", ima}};
    for (const auto &file : files) {
        EXPECT_EQ(ReadBySoxi(File(file.name)), std::make_pair(8000L, file.samples)) << file.name;
        const SoundFile sound = ReadBySndfile(File(file.name));
        EXPECT_EQ(sound.rate, 8000) << file.name;
        EXPECT_EQ(sound.frames, file.samples) << file.name;
        EXPECT_EQ(static_cast<long>(sound.samples.size()), file.samples) << file.name;
    }
    const Samples linear = Linear(Bytes(alaw.begin() + 44, alaw.end()));
    // The PCM file must equal the A-law file's data decoded by the library, tail included.
    EXPECT_EQ(ReadBySndfile(File("pcm.wav")).samples, linear);
    Samples fromIma = ReadBySndfile(File("ima.wav")).samples;
    // Cut or zero-padded to the A-law length, so the final block's padding does not count.
    fromIma.resize(linear.size());
    const double imaSnr = SnrDb(linear, fromIma, 0);
    std::printf("IMA ADPCM file against the A-law one: %.1f dB\n", imaSnr);
    EXPECT_GT(imaSnr, 15.0);

    // The callback got the same audio at 16 kHz, with no gap between blocks: it lines up
    // with sox's rate change of the whole recording.
    Samples wideSamples;
    {
        std::lock_guard<std::mutex> lock(g_received.lock);
        wideSamples = ToSamples(g_received.bytes);
        EXPECT_EQ(g_received.user, 77);
    }
    // Only the part counted as recorded is resampled, matching what the callback had delivered.
    const Samples recordedLinear(linear.begin(), linear.begin() + recorded);
    const fs::path raw = File("recorded.raw");
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char *>(recordedLinear.data()),
               static_cast<long>(recordedLinear.size() * 2));
    // sox runs without dither (-D), so the reference is deterministic.
    ASSERT_TRUE(RunCommand("sox -D -t raw -r 8000 -c 1 -b 16 -e signed-integer '" + raw.string()
                    + "' -t raw -b 16 -e signed-integer '" + File("wide.raw").string()
                    + "' rate 16000"));
    const Samples reference = ToSamples(ReadBytes(File("wide.raw")));
    EXPECT_GT(wideSamples.size(), reference.size() - 200);
    EXPECT_LT(wideSamples.size(), reference.size() + 400);
    // A lag of up to 4 samples absorbs the delay of the two resamplers.
    const double wideSnr = SnrDb(reference, wideSamples, 4);
    std::printf("16 kHz callback against sox: %.1f dB\n", wideSnr);
    EXPECT_GT(wideSnr, 25.0);
}

// Format 3: the library's own decoding and bcg729's agree on a minute of speech.
TEST_F(RecordFilesOnBox, AMinuteOfSpeechInG729)
{
    const Bytes &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    // Format 3 is G.729; the first file opened takes slot 0.
    ASSERT_EQ(Start("speech.729", 3), 0);
    FarEnd(speech);
    HostClock().Advance(61000);
    EXPECT_EQ(Stop(0), 61);

    const Bytes file = ReadBytes(File("speech.729"));
    ASSERT_GT(file.size(), 44u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 14), "WAVEFMTPELONIX");
    uint32_t headerSamples = 0;
    // The header's sample count at offset 40, read in native byte order.
    std::memcpy(&headerSamples, &file[40], 4);
    const int decoded = Get<int(const char *, const char *)>("TV_DecodeG729File")(
        File("speech.729").c_str(), File("decoded.wav").c_str());
    EXPECT_EQ(decoded, static_cast<int>(headerSamples));
    EXPECT_GT(decoded, 61 * kRate);
    EXPECT_EQ(ReadBySoxi(File("decoded.wav")), std::make_pair(8000L, long(decoded)));

    const SoundFile ours = ReadBySndfile(File("decoded.wav"));
    const Samples theirs = DecodeByBcg729(file);
    ASSERT_EQ(theirs.size(), static_cast<size_t>(decoded));
    // Both through A-law, as the decoded file holds it.
    Bytes theirsAlaw(theirs.size());
    // The export takes a non-const pointer, hence the cast; theirs itself is not changed by the
    // call.
    Get<int(short *, int, char *)>("TV_Linear2ALaw")(const_cast<short *>(theirs.data()),
                                                     static_cast<int>(theirs.size()),
                                                     reinterpret_cast<char *>(theirsAlaw.data()));
    const double agreement = SnrDb(Linear(theirsAlaw), ours.samples, 0);
    std::printf("G.729 file decoded by the library against bcg729: %.1f dB\n", agreement);
    EXPECT_GT(agreement, 25.0);
}

// The exports around the files on the open box, and closing the library closes the files.
TEST_F(RecordFilesOnBox, ExportsAndTheLibraryClosing)
{
    // Format 4 is refused and the current format stays 0.
    EXPECT_EQ(Call("TV_SetRecordFileFormate", 4), 0);
    EXPECT_EQ(Call("TV_GetRecordFileFormate"), 0);
    ASSERT_EQ(Start("a.wav", 0), 0);
    ASSERT_EQ(Start("b.wav", 2), 1);
    char path[260] = {};
    EXPECT_EQ(Get<int(char *, int)>("TV_GetRecFilePath")(path, 1), 1);
    EXPECT_EQ(std::string(path), File("b.wav").string());
    // An unused slot leaves the path empty and returns 0.
    EXPECT_EQ(Get<int(char *, int)>("TV_GetRecFilePath")(path, 2), 0);
    EXPECT_EQ(std::string(path), "");
    EXPECT_EQ(Get<int(char *, int)>("TV_GetRecFilePath")(nullptr, 0), 0);
    EXPECT_EQ(Call("TV_PauseRecordFile", 1), 1);
    EXPECT_EQ(Call("TV_PauseRecordFile", 2), 0);
    HostClock().Advance(1000);
    EXPECT_EQ(Call("TV_ResumeRecordFile", 1), 1);
    // A slot that holds no file returns -1.
    EXPECT_EQ(Stop(3), -1);

    // The second callback's gain scales the block that TV_ReceiveBufData then returns.
    char block[128] = {};
    const int length = Get<int(char *, int)>("TV_ReceiveBufData")(block, sizeof(block));
    ASSERT_GT(length, 0);
    ASSERT_LE(length, 128);
    // One byte less than the 128-byte buffer that returned data is refused with -1.
    EXPECT_EQ(Get<int(char *, int)>("TV_ReceiveBufData")(block, 127), -1);
    EXPECT_EQ(Get<int(int, int)>("TV_SetVolume")(0, 6 + (2 << 16)), 1);
    Get<int(int, RecordDataCallback2)>("TV_RegRecordCallBack2")(5, [](RecordDataBlock *) {});
    HostClock().Advance(100);
    // The block keeps its length, but the gain set through TV_SetVolume now makes it near-silent,
    // within 8 of zero.
    ASSERT_EQ(Get<int(char *, int)>("TV_ReceiveBufData")(block, sizeof(block)), length);
    std::vector<short> silent(static_cast<size_t>(length));
    Get<int(const char *, int, short *)>("TV_ALaw2Linear")(block, length, silent.data());
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(),
                            [](short s) { return std::abs(s) <= 8; }));
    EXPECT_EQ(Call("TV_UnRegRecordCallBack"), 0);

    // Disabling must close both files with their headers finished.
    EXPECT_EQ(Call("TV_Disable"), 1);
    const Bytes a = ReadBytes(File("a.wav"));
    ASSERT_GT(a.size(), 44u + 8000u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "RIFF");
    uint32_t dataLength = 0;
    std::memcpy(&dataLength, &a[40], 4);
    // The data length field at offset 40 must cover every byte after the 44-byte header.
    EXPECT_EQ(dataLength, a.size() - 44);
    EXPECT_EQ(ReadBySoxi(File("b.wav")).first, 8000);
    // Once the library is closed no recording starts.
    EXPECT_EQ(Get<int(const char *, int, int)>("TV_StartRecordFile")(File("c.wav").c_str(), 0, 0),
              -1);
    EXPECT_EQ(Stop(9), 3);
}

// Appending continues a file of the same format; soxi reads the whole of it.
TEST_F(RecordFilesOnBox, AppendedFilesReadWhole)
{
    const Bytes &speech = MinuteOfSpeech();
    ASSERT_FALSE(speech.empty()) << "espeak-ng or sox missing";
    FarEnd(speech);
    ASSERT_EQ(Start("a.wav", 2), 0);
    HostClock().Advance(3000);
    EXPECT_EQ(Stop(0), 3);
    const long first = ReadBySoxi(File("a.wav")).second;
    // Appending in a different format from the file is refused with -3.
    EXPECT_EQ(Start("a.wav", 0, 1), -3);
    ASSERT_EQ(Start("a.wav", 2, 1), 0);
    HostClock().Advance(2000);
    EXPECT_EQ(Stop(0), 2);
    const long both = ReadBySoxi(File("a.wav")).second;
    // The appended two seconds must add at least 2 * kRate samples to what soxi counted before.
    EXPECT_GT(both, first + 2 * kRate);
    const SoundFile sound = ReadBySndfile(File("a.wav"));
    EXPECT_EQ(sound.frames, both);
    EXPECT_EQ(static_cast<long>(sound.samples.size()), both);
}

} // namespace
