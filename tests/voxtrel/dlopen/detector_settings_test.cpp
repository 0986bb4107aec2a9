#include <gtest/gtest.h>

#include "tests/voxtrel/dlopen/library_loader.h"

namespace {

using EnableSoftWare = int(int);
using SetCheckDtmfLevel = int(int);
using SetDtmfParam = int(int, int, int, int);
using SetDtmfParam2 = int(int, int, int);
using GetDtmfParam = int(int, int, int);

} // namespace

// The detector settings make no readiness test: they work before any open.
TEST(DlopenDetectorSettings, AnswerWithoutReadiness)
{
    LoadedVoxtrel library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    auto enable = library.Get<EnableSoftWare>("TV_EnableSoftWare");
    auto level = library.Get<SetCheckDtmfLevel>("TV_SetCheckDTMFLevel");
    auto param = library.Get<SetDtmfParam>("TV_SetDTMFParam");
    auto param2 = library.Get<SetDtmfParam2>("TV_SetDTMFParam2");
    auto get = library.Get<GetDtmfParam>("TV_GetDTMFParam");
    ASSERT_TRUE(enable && level && param && param2 && get);

    EXPECT_EQ(enable(0), 0);
    EXPECT_EQ(level(3), 3);
    EXPECT_EQ(level(-9), -9);
    EXPECT_EQ(param(6, 0, 0, 2), 0);
    EXPECT_EQ(param2(-1, 0, -1), 0);
    EXPECT_EQ(get(0, 0, 0), 0);
}
