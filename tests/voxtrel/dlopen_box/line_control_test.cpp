/*
 * Checks the loaded library's line-control calls on a plugged emulated box: what each call
 * returns, what control byte A ends up as, and which commands the box logged. The fixture opens
 * the library and clears the log, so every test starts with byte A at 0x08 and nothing written.
 * Writes() drains the log after each step. The rule checked throughout is that a call writes only
 * when it changes the byte, and refuses while the software is switched off or after the library is
 * closed.
 */
#include "tests/voxtrel/dlopen_box/box_fixture.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class LineControlOnBox : public DlopenBox {
protected:
    void SetUp() override
    {
        DlopenBox::SetUp();
        HostBox().Plug();
        ASSERT_EQ(Open(), 1);
        // Opening writes commands of its own; clearing here leaves only what the test's calls
        // write.
        HostBox().ClearLogs();
    }
    void TearDown() override
    {
        Call("TV_Disable");
        DlopenBox::TearDown();
    }
    // The control bytes written on pipe 1 since the last look.
    std::vector<Bytes> Writes()
    {
        std::vector<Bytes> writes;
        for (const auto &command : HostBox().Commands())
            writes.push_back(command.bytes);
        // Clearing after each look makes the next call return only the writes made since this one.
        HostBox().ClearLogs();
        return writes;
    }
};

TEST_F(LineControlOnBox, WritesOnlyWhatChanges)
{
    EXPECT_EQ(Call("TV_OpenDoPlay"), 1);
    // The second open finds the bit already set and writes nothing, so only one write is expected.
    EXPECT_EQ(Call("TV_OpenDoPlay"), 1);
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x00, 0x09}}));
    EXPECT_EQ(Call("TV_IsDoPlayOpen"), 1);

    // Closing returns the new byte A: 0x09 with bit 0x01 cleared gives 0x08.
    EXPECT_EQ(Call("TV_CloseDoPlay"), 0x08);
    EXPECT_EQ(Call("TV_CloseDoPlay"), 0x08);
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x00, 0x08}}));
    EXPECT_EQ(HostBox().ControlA(), 0x08);
}

TEST_F(LineControlOnBox, SetCtrlStateWritesOnlyANewByte)
{
    EXPECT_EQ(Call("TV_SetCtrlState", 0x48), 0) << "A was 0x08: written";
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x00, 0x48}}));
    EXPECT_EQ(Call("TV_SetCtrlState", 0x48), 0x48) << "A is 0x48 already";
    // 0x148 has the low byte 0x48, which equals the current byte, so nothing is written and the
    // byte is returned.
    EXPECT_EQ(Call("TV_SetCtrlState", 0x148), 0x148) << "only the low byte counts";
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Call("TV_GetPcState"), 1);
    EXPECT_EQ(Call("TV_GetCtrlState"), 0x48);
}

TEST_F(LineControlOnBox, RecordSourceTable)
{
    // Source 2 is the default and maps to 0x08, the byte already there, so setting it writes
    // nothing.
    EXPECT_EQ(Call("TV_GetRecSource"), 2);
    EXPECT_EQ(Call("TV_SetRecSource", 2), 0x08);
    EXPECT_TRUE(Writes().empty()) << "source 2 keeps 0x08";
    EXPECT_EQ(Call("TV_SetRecSource", 0), 0x28);
    EXPECT_EQ(HostBox().ControlA(), 0x28);
    EXPECT_EQ(Call("TV_GetRecSource"), 0);

    struct Case {
        int source;
        int controlA;
        int result;
    };
    // From 0x28, each row of the table in turn on a first-family box.
    const Case cases[] = {
        {1, 0x10, 0x10}, {3, 0x10, 0x10}, {0xFFFF, 0x00, 0x00}, {2, 0x08, 0x08},
        {7, 0x08, 1},    {0, 0x28, 0x28},
    };
    // Source 7 has no row in the table: byte A stays 0x08 and the call returns 1, while the getter
    // still reports 7.
    for (const Case &row : cases) {
        EXPECT_EQ(Call("TV_SetRecSource", row.source), row.result) << row.source;
        EXPECT_EQ(HostBox().ControlA(), row.controlA) << row.source;
        EXPECT_EQ(Call("TV_GetRecSource"), row.source);
    }
}

TEST_F(LineControlOnBox, PathsMicrophoneAndRing)
{
    EXPECT_EQ(Call("TV_OpenPlayToLine"), 0x48);
    EXPECT_EQ(Call("TV_IsPlayToLineOpen"), 1);
    EXPECT_EQ(Call("TV_ClosePlayToLine"), 0x08);
    EXPECT_EQ(Call("TV_OpenPlayToTel"), 0x28);
    EXPECT_EQ(Call("TV_IsPlayToTelOpen"), 1);
    EXPECT_EQ(Call("TV_ClosePlayToTel"), 0x08);
    EXPECT_EQ(Call("TV_OpenLinePlay"), 0x0A);
    EXPECT_EQ(Call("TV_IsLinePlayOpen"), 1);
    EXPECT_EQ(Call("TV_CloseLinePlay"), 0x08);

    EXPECT_EQ(Call("TV_IsMicEnable"), 1);
    EXPECT_EQ(Call("TV_EnableMic", 0), 1);
    EXPECT_EQ(HostBox().ControlA(), 0x88);
    EXPECT_EQ(Call("TV_IsMicEnable"), 0);
    EXPECT_EQ(Call("TV_EnableMicRec", 0), 0x08);
    EXPECT_EQ(Call("TV_IsMicSpkEnable"), 0);
    // Turning the speaker path on writes nothing; it is not among the ten writes checked below.
    EXPECT_EQ(Call("TV_EnableMicSpk", 1), 1);

    EXPECT_EQ(Call("TV_IsRingEnable"), 1);
    EXPECT_EQ(Call("TV_EnableRing", 0), 0x0C);
    EXPECT_EQ(Call("TV_IsRingEnable"), 0);
    EXPECT_EQ(Call("TV_EnableRing", 1), 0x08);
    // Each open sets one bit over 0x08 and each close restores 0x08; every change is written once,
    // in call order.
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x00, 0x48}, {0x00, 0x08}, {0x00, 0x28},
                                            {0x00, 0x08}, {0x00, 0x0A}, {0x00, 0x08},
                                            {0x00, 0x88}, {0x00, 0x08}, {0x00, 0x0C},
                                            {0x00, 0x08}}));
}

TEST_F(LineControlOnBox, RefusesWhenNotReadyOrClosed)
{
    // While the software is switched off, the calls refuse and the getter reads 0.
    Call("TV_EnableSoftWare", 0);
    EXPECT_EQ(Call("TV_OpenDoPlay"), 0);
    EXPECT_EQ(Call("TV_SetCtrlState", 0x48), 0);
    EXPECT_EQ(Call("TV_GetCtrlState"), 0);
    Call("TV_EnableSoftWare", 1);
    EXPECT_EQ(Call("TV_Disable"), 1);
    EXPECT_EQ(Call("TV_CloseDoPlay"), 0);
    EXPECT_EQ(Call("TV_SetRecSource", 0), 0);
    EXPECT_EQ(Call("TV_EnableMic", 1), 0);
    EXPECT_EQ(Call("TV_EnableRing", 0), 0);
    // Only these three writes appear, so none of the refused calls wrote its own control byte.
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x00, 0x00}, {0x04}, {0x02}}));
}

} // namespace
