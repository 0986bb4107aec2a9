// Paths that name no regular file (a FIFO, device nodes, a folder) given to every call that
// opens a caller's path: each gets its file error at once, never waits for a FIFO's other
// end, and leaves the node as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/voxtrel/audio/child_process.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/audio/play_file_stream.h"
#include "voxtrel/audio/record_file_writer.h"

namespace {

namespace fs = std::filesystem;
using voxtrel::audio::PlayFileStream;
using voxtrel::audio::RecordFileWriter;

// The chmod after mkfifo sets the mode exactly, whatever the process umask is. That is why the
// check after each call can compare the permission bits with this value for equality.
constexpr mode_t kNodeMode = 0644;

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id so that two test processes never share nodes. The
        // remove_all first clears anything left under the same name, because mkfifo fails on a
        // path that already exists.
        m_folder = fs::temp_directory_path() / ("voxtrel-special-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "folder");
        ASSERT_EQ(mkfifo(Fifo().c_str(), kNodeMode), 0);
        ASSERT_EQ(chmod(Fifo().c_str(), kNodeMode), 0);
        // A G.729 recording to decode into the special paths.
        RecordFileWriter writer;
        writer.SetCurrentFormat(3);
        ASSERT_EQ(writer.StartRecording(Source().c_str(), 0), 0);
        // The 1600 bytes of one repeated value go in as a single block. StopFile closes the file,
        // so Source() is complete before any opener or decode reads it.
        const std::vector<uint8_t> silence(1600, 0xD5);
        writer.WriteBlock(silence.data(), nullptr, static_cast<int32_t>(silence.size()));
        writer.StopFile(0, 0);
    }
    void TearDown() override { fs::remove_all(m_folder); }

public:
    // These accessors are const and public because the opener lambdas get the fixture only as a
    // const reference and reach Source and Output through it.
    std::string Fifo() const { return (m_folder / "pipe").string(); }
    std::string Source() const { return (m_folder / "source.729").string(); }
    std::string Output() const { return (m_folder / "out.wav").string(); }

protected:
    fs::path m_folder;
};

// Each entry holds a name used in failure messages, the exact value the call must return for every
// node, and the call itself, which takes the special path.
struct Opener {
    const char *name;
    int32_t refused; // the call's file error
    std::function<int32_t(const SpecialFiles &, const char *path)> call;
};

TEST_F(SpecialFiles, EveryOpenerRefusesANodeAtOnce)
{
    // The play-file open returns a bool, so it maps to 1 or 0 and a refusal compares as 0 like the
    // others. The decode-destination entry reads the real Source, so only its output path is
    // special.
    const Opener openers[] = {
        {"TV_IsSupportFileFmt", 0,
         [](const SpecialFiles &, const char *path) { return TV_IsSupportFileFmt(path); }},
        {"play file open", 0,
         [](const SpecialFiles &, const char *path) {
             PlayFileStream stream;
             return stream.OpenFile(path) ? 1 : 0;
         }},
        {"TV_InitPlayStringList", 0,
         [](const SpecialFiles &, const char *path) { return TV_InitPlayStringList(path); }},
        {"TV_DecodeG729File source", -2,
         [](const SpecialFiles &t, const char *path) {
             return TV_DecodeG729File(path, t.Output().c_str());
         }},
        {"TV_DecodeG729File destination", -5,
         [](const SpecialFiles &t, const char *path) {
             return TV_DecodeG729File(t.Source().c_str(), path);
         }},
        {"TV_SetFileVolume", -2,
         [](const SpecialFiles &, const char *path) { return TV_SetFileVolume(path, 50); }},
        {"record start", -2,
         [](const SpecialFiles &, const char *path) {
             RecordFileWriter writer;
             return writer.StartRecording(path, 0);
         }},
        {"record append", -3,
         [](const SpecialFiles &, const char *path) {
             RecordFileWriter writer;
             return writer.StartRecording(path, 1);
         }},
    };
    const std::string nodes[] = {Fifo(), "/dev/null", "/dev/zero", (m_folder / "folder").string()};
    for (const Opener &opener : openers) {
        for (const std::string &node : nodes) {
            // Each call runs in a child through RunInChild. An open that waits for the FIFO's
            // other end then shows up as an empty result instead of hanging the test.
            const std::optional<int32_t> result =
                RunInChild([&] { return opener.call(*this, node.c_str()); });
            if (!result.has_value())
                ADD_FAILURE() << opener.name << " on " << node << " never returned";
            else
                EXPECT_EQ(*result, opener.refused) << opener.name << " on " << node;
            // lstat does not follow symlinks. A FIFO replaced by a link or by a regular file
            // therefore fails the type check, and a chmod by the library fails the mode check.
            struct stat status {};
            ASSERT_EQ(lstat(Fifo().c_str(), &status), 0);
            EXPECT_TRUE(S_ISFIFO(status.st_mode)) << opener.name << " replaced the FIFO";
            EXPECT_EQ(status.st_mode & 07777, kNodeMode) << opener.name << " changed the FIFO";
        }
        // Only the decode-source entry names Output(). The check runs once per opener, after all
        // four nodes, so that no refused source leaves an output file behind.
        EXPECT_FALSE(fs::exists(Output())) << opener.name;
    }
}

// Every file the library writes is owner-only: one it makes, and one it writes over.
TEST_F(SpecialFiles, NewAndReusedFilesAreOwnerOnly)
{
    // A missing file gives 0, so it fails the 0600 comparison rather than passing by chance.
    auto mode = [](const std::string &path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
    };
    const std::string recording = (m_folder / "old.wav").string();
    const std::string decoded = (m_folder / "old-decoded.wav").string();
    // Both targets start as existing files with mode 0640, which lets the group read them. Seeing
    // 0600 afterwards shows the library reset the mode of a file it reused, and did not just
    // create the file with that mode.
    for (const std::string &path : {recording, decoded}) {
        fs::copy_file(Source(), path);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    }
    RecordFileWriter writer;
    ASSERT_EQ(writer.StartRecording(recording.c_str(), 0), 0);
    writer.StopFile(0, 0);
    EXPECT_EQ(mode(recording), 0600u);
    EXPECT_GT(TV_DecodeG729File(Source().c_str(), decoded.c_str()), 0);
    EXPECT_EQ(mode(decoded), 0600u);

    // This path does not exist yet, so this half covers files the library creates. The same writer
    // is reused after StopFile.
    const std::string fresh = (m_folder / "fresh.wav").string();
    ASSERT_EQ(writer.StartRecording(fresh.c_str(), 0), 0);
    writer.StopFile(0, 0);
    EXPECT_EQ(mode(fresh), 0600u);
    EXPECT_GT(TV_DecodeG729File(Source().c_str(), Output().c_str()), 0);
    EXPECT_EQ(mode(Output()), 0600u);
}

} // namespace
