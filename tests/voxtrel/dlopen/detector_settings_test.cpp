/*
 * Loads the library and calls its detector and tone setting exports directly, checking the value
 * each returns for sample arguments. The first test calls them before any open. The second pins
 * each setting's answer for inputs inside and outside what it accepts.
 */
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
    // All five lookups must succeed before any call, because calling a null function pointer would
    // crash the test rather than fail it.
    ASSERT_TRUE(enable && level && param && param2 && get);

    EXPECT_EQ(enable(0), 0);
    // TV_SetCheckDTMFLevel hands back the level it was given, negative levels included.
    EXPECT_EQ(level(3), 3);
    EXPECT_EQ(level(-9), -9);
    EXPECT_EQ(param(6, 0, 0, 2), 0);
    EXPECT_EQ(param2(-1, 0, -1), 0);
    EXPECT_EQ(get(0, 0, 0), 0);
}

// The tone settings act on the line's tone detector and answer by their bounds; the dial-tone
// query makes its readiness test.
TEST(DlopenDetectorSettings, ToneSettingsAnswerByTheirBounds)
{
    using Setting1 = int(int);
    using Setting2 = int(int, int);
    using Setting3 = int(int, int, int);
    using Query = int();
    LoadedVoxtrel library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    auto busy = library.Get<Setting1>("TV_SetBusyNum");
    auto silence = library.Get<Setting1>("TV_SetSileLength");
    auto talkSilence = library.Get<Setting1>("TV_SetTalkSilenceTimes");
    auto band = library.Get<Setting2>("TV_SetAutoCheckFreq");
    auto pair = library.Get<Setting3>("VS_SetSigFreq");
    auto automatic = library.Get<Setting1>("VS_SetAutoCheckFreq");
    auto dialTone = library.Get<Query>("TV_CheckDialSignal");
    ASSERT_TRUE(busy && silence && talkSilence && band && pair && automatic && dialTone);

    EXPECT_EQ(busy(6), 6);
    // The silence length answers with a number different from the one passed; only these two input
    // and answer pairs are pinned.
    EXPECT_EQ(silence(3000), 125);
    EXPECT_EQ(silence(5500), 171);
    EXPECT_EQ(talkSilence(4), 1);
    // Four is taken and answered with 1, while 65536 is refused with 0.
    EXPECT_EQ(talkSilence(65536), 0);
    // A band whose first value is above the second, or one from 0 to 100, is refused with 0; 300
    // to 3400 is taken with 1.
    EXPECT_EQ(band(500, 400), 0);
    EXPECT_EQ(band(0, 100), 0);
    EXPECT_EQ(band(300, 3400), 1);
    EXPECT_EQ(pair(440, 350, 6), 0);
    EXPECT_EQ(pair(440, 350, 2), 1);
    EXPECT_EQ(automatic(0), 0);
    EXPECT_EQ(dialTone(), 0);
}
