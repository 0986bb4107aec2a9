// Shared memory and named semaphores that exist before the library makes them: only its
// user's own private ones are used.

#include <gtest/gtest.h>

#include <string>

#include "tests/voxtrel/objects_made_before.h"
#include "voxtrel/audio/sound_card_objects.h"
#include "voxtrel/platform/private_objects.h"
#include "voxtrel/platform/shared_memory.h"

namespace {

using namespace voxtrel;
using namespace made_before;
using platform::SharedMemoryObjectName;

// The size both the maker and the library ask for.
constexpr size_t kSize = 84;

// name labels the parameterised test and becomes part of the object name; kind and before choose
// what MadeBefore makes.
struct Case {
    const char *name;
    Kind kind;
    Before before;
};

std::string UniqueName(const char *what)
{
    // The static counter makes each call distinct within the process and the pid separates
    // processes, e.g. "voxtrel-private-made-4242-1".
    static int counter = 0;
    return "voxtrel-private-" + std::string(what) + "-" + std::to_string(getpid()) + "-" +
           std::to_string(++counter);
}

class ObjectMadeBefore : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectMadeBefore, OnlyTheOwnPrivateOneIsUsed)
{
    const Case &testCase = GetParam();
    // Giving an object to another user with fchown needs root, so that case is skipped otherwise.
    if (testCase.before == Before::OtherUsersPrivate && geteuid() != 0)
        GTEST_SKIP() << "making an object of another user needs root";
    const std::string name = UniqueName(testCase.name);
    MadeBefore before(testCase.kind, testCase.before, name, kSize);
    ASSERT_TRUE(before.Made());

    platform::SharedMemory memory;
    audio::NamedSignal signal;
    // Only the object of the case's kind is opened; the other stays unopened.
    const bool opened = testCase.kind == Kind::SharedMemory
        ? platform::OpenSharedMemory(name, kSize, platform::SharedMemoryOpen::CreateOrOpen, memory)
        : signal.Open(name);
    // Objects open to others or owned by another user must be refused; the user's own objects,
    // stale or live, must be used.
    const bool refused = testCase.before == Before::OpenToOthers ||
                         testCase.before == Before::OtherUsersPrivate;
    EXPECT_EQ(opened, !refused);
    // The library must also report the refusal under the object's name.
    EXPECT_EQ(platform::WasReportedRefused(before.ObjectName()), refused);
    if (refused) {
        EXPECT_TRUE(before.Untouched()) << "a refused object was written";
    } else if (testCase.before == Before::OwnStale) {
        // Made anew, owner-only, and of use now.
        EXPECT_EQ(before.Status().st_mode & 0777, 0600u);
        // A stale section had zero length, so the library made it anew and sized it to at least
        // kSize.
        if (testCase.kind == Kind::SharedMemory) {
            EXPECT_TRUE(memory.created);
            EXPECT_GE(static_cast<size_t>(before.Status().st_size), kSize);
        } else {
            // The stale semaphore file was not a working semaphore; one signal followed by one
            // take shows the replacement works.
            signal.Signal();
            EXPECT_TRUE(signal.TryTake());
        }
    } else if (testCase.kind == Kind::SharedMemory) {
        // A live private section is reused, so its first byte still holds the maker's marker.
        EXPECT_FALSE(memory.created);
        EXPECT_EQ(static_cast<uint8_t *>(memory.view)[0], kMarker) << "the same object";
    } else {
        // The maker left the count at kSemaphoreValue, so a take succeeds without any signal.
        EXPECT_TRUE(signal.TryTake()) << "the same semaphore, with its count";
    }
    // Both are closed, whichever one was opened.
    platform::CloseSharedMemory(memory);
    signal.Close();
}

INSTANTIATE_TEST_SUITE_P(
    BothKinds, ObjectMadeBefore,
    ::testing::Values(
        Case{"MemoryOpenToOthers", Kind::SharedMemory, Before::OpenToOthers},
        Case{"MemoryOfAnotherUser", Kind::SharedMemory, Before::OtherUsersPrivate},
        Case{"MemoryOwnStale", Kind::SharedMemory, Before::OwnStale},
        Case{"MemoryOwnPrivate", Kind::SharedMemory, Before::OwnPrivate},
        Case{"SemaphoreOpenToOthers", Kind::Semaphore, Before::OpenToOthers},
        Case{"SemaphoreOfAnotherUser", Kind::Semaphore, Before::OtherUsersPrivate},
        Case{"SemaphoreOwnStale", Kind::Semaphore, Before::OwnStale},
        Case{"SemaphoreOwnPrivate", Kind::Semaphore, Before::OwnPrivate}),
    [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// Objects the library makes itself get mode 0600, and CreateNew refuses a name that already
// exists.
TEST(PrivateObjects, MadeOwnerOnlyAndExclusively)
{
    const std::string name = UniqueName("made");
    platform::SharedMemory memory;
    ASSERT_TRUE(platform::OpenSharedMemory(name, kSize, platform::SharedMemoryOpen::CreateNew,
                                           memory));
    struct stat status {};
    ASSERT_EQ(fstat(memory.descriptor, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    platform::SharedMemory again;
    // The first section is still open, so a second exclusive create fails.
    EXPECT_FALSE(platform::OpenSharedMemory(name, kSize, platform::SharedMemoryOpen::CreateNew,
                                            again));
    platform::CloseSharedMemory(memory);

    audio::NamedSignal signal;
    ASSERT_TRUE(signal.Open(name));
    // The semaphore's backing file is found through the same name mapping the library uses.
    ASSERT_EQ(stat(platform::SemaphoreFilePath(SharedMemoryObjectName(name)).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    signal.Close();
    // Close removes the semaphore file, so stat fails.
    EXPECT_NE(stat(platform::SemaphoreFilePath(SharedMemoryObjectName(name)).c_str(), &status), 0)
        << "the maker removes it";
}

} // namespace
