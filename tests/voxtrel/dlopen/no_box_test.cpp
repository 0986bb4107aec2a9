/*
 * Calls the library's open, close and query exports with no box reachable, checking what each
 * answers and the process's thread count. The TV_InitializeEX, TV_Initialize2 and
 * TV_InitializeOfSerial opens fail without starting threads. TV_Initialize leaves threads running
 * until TV_Disable and the unload end them. The other exports answer fixed not-ready results.
 */
#include <gtest/gtest.h>

#include "tests/voxtrel/dlopen/library_loader.h"
#include "tests/voxtrel/dlopen/thread_count.h"

namespace {

using NoArguments = int();
using OneArgument = int(int);
using TwoArguments = int(int, int);
using StartPlayFile = int(const char *, int, int, int, int, int, int);
using StartRecordFile = int(const char *, int, int);

// No box is attached here, and this host offers no emulated one: the library
// goes to USB and finds nothing.
class DlopenNoBox : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_library.Loaded()) << dlerror(); }
    template <typename Function>
    Function *Get(const char *name)
    {
        Function *function = m_library.Get<Function>(name);
        // EXPECT rather than ASSERT, so a missing export is reported by name and the test goes on.
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    LoadedVoxtrel m_library;
};

TEST_F(DlopenNoBox, EveryOpenFailsAndStartsNoThread)
{
    // Counted before the opens, so SettledThreadCount can show that none of them left a thread
    // behind.
    int before = ProcessThreadCount();
    EXPECT_EQ(Get<TwoArguments>("TV_InitializeEX")(0, 0), 0);
    EXPECT_EQ(Get<OneArgument>("TV_Initialize2")(0), 0);
    EXPECT_EQ(Get<OneArgument>("TV_InitializeOfSerial")(0), 0);
    EXPECT_EQ(Get<OneArgument>("TV_InitializeOfSerial")(1234), 0);
    EXPECT_EQ(SettledThreadCount(before), before);
    EXPECT_EQ(Get<NoArguments>("TV_GetInitState")(), 0);
    EXPECT_EQ(Get<NoArguments>("TV_ReInit")(), 0);
    EXPECT_EQ(SettledThreadCount(before), before);
    // TV_Disable answers 1 even with nothing open, and again when repeated.
    EXPECT_EQ(Get<NoArguments>("TV_Disable")(), 1);
    EXPECT_EQ(Get<NoArguments>("TV_Disable")(), 1);
}

TEST_F(DlopenNoBox, KeepTryingArmsTheThreadsAndCloseJoinsThem)
{
    int before = ProcessThreadCount();
    EXPECT_EQ(Get<NoArguments>("TV_Initialize")(), 0);
    // Unlike the TV_InitializeEX(0, 0) call in the test above, TV_Initialize leaves threads
    // running although it found no box.
    EXPECT_GT(ProcessThreadCount(), before);
    EXPECT_EQ(Get<NoArguments>("TV_GetInitState")(), 0);
    EXPECT_EQ(Get<NoArguments>("TV_Disable")(), 1);
    // The DSP worker stays until the library is unloaded.
    EXPECT_EQ(SettledThreadCount(before + 1), before + 1);
    m_library.Unload();
    EXPECT_EQ(SettledThreadCount(before), before);
}

TEST_F(DlopenNoBox, NotReadyExportsAnswerTheirNotReadyResult)
{
    auto enable = Get<OneArgument>("TV_EnableSoftWare");
    EXPECT_EQ(enable(0), 0);
    EXPECT_EQ(Get<StartPlayFile>("TV_StartPlayFile")("a.wav", 0, 0, 1, 0, 0, 0), -100);
    EXPECT_EQ(Get<StartRecordFile>("TV_StartRecordFile")("a.wav", 0, 0), -1);
    const char *zeroWhenNotReady[] = {"TV_GetDeviceID", "TV_GetDeviceFuncMode",
                                      "TV_GetLastError", "TV_ClearEvent", "TV_GetCtrlState",
                                      "TV_MicTalkState", "TV_OffHookCtrl", "TV_StartRing"};
    for (const char *name : zeroWhenNotReady)
        EXPECT_EQ(Get<NoArguments>(name)(), 0) << name;
    // Once TV_EnableSoftWare(1) is set, TV_MicTalkState answers 1 where it answered 0 before.
    EXPECT_EQ(enable(1), 1);
    EXPECT_EQ(Get<NoArguments>("TV_MicTalkState")(), 1);
    EXPECT_EQ(Get<NoArguments>("TV_GetLastError")(), 0);
    EXPECT_EQ(Get<OneArgument>("TV_SetRecordMode")(1), 1);
    // Record mode 1 is accepted with 1, and mode 2 is refused with 0.
    EXPECT_EQ(Get<OneArgument>("TV_SetRecordMode")(2), 0);
    EXPECT_EQ(Get<OneArgument>("TV_EnableAudioRW")(0), 0);
    EXPECT_EQ(Get<NoArguments>("TV_IsInstallAudio")(), 0);
    EXPECT_EQ(Get<OneArgument>("TV_SetFlashEventDelayTime")(3), 1);
}

TEST_F(DlopenNoBox, EventExportsWorkWithoutABox)
{
    auto getEventEx = Get<int(int *, int *, char *, int)>("TV_GetEventEx");
    int type = 0;
    int param = 0;
    char text[46] = {};
    // A text length of 45 is refused with -1, while 46, the buffer's size, answers 0.
    EXPECT_EQ(getEventEx(&type, &param, text, 45), -1);
    EXPECT_EQ(getEventEx(&type, &param, text, 46), 0);
    char event[56] = {};
    // A 56-byte buffer takes the event; with nothing queued, TV_GetEvent answers 0.
    EXPECT_EQ(Get<int(void *)>("TV_GetEvent")(event), 0);
}

} // namespace
