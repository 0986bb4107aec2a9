// Exports of audio paths, microphone, the control bytes, the LED and the watchdog.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/device/device_types.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

using voxtrel::IsSoftReady;
using voxtrel::LineControl;
using voxtrel::Manager;

namespace {

// Device types whose line audio to the speaker rides on the play path bit.
bool LinePlayOnPlayPath(int32_t type)
{
    return (type >= 21 && type <= 24) || (type >= 31 && type <= 33);
}

// Returns 0 without touching the control byte unless the software is ready and a box is open;
// otherwise returns what SetBitsA returns.
int SetBitAWhenOpen(uint8_t mask, bool on)
{
    if (!Manager().ReadyAndOpen())
        return 0;
    return Manager().Control().SetBitsA(mask, on);
}

int BitA(uint8_t mask)
{
    // Reads the first control byte with no readiness or open test and reduces the bit to 0 or 1.
    return (Manager().Control().ControlA() & mask) != 0 ? 1 : 0;
}

} // namespace

extern "C" {

int TV_OpenDoPlay()
{
    if (!IsSoftReady())
        return 0;
    // Opening the play path needs only the software ready, not an open box, and always returns 1
    // once ready.
    Manager().Control().SetBitsA(LineControl::kPlayPath, true);
    return 1;
}

int TV_Q9OpenDoPlay()
{
    return TV_OpenDoPlay();
}

int TV_CloseDoPlay()
{
    return SetBitAWhenOpen(LineControl::kPlayPath, false);
}

int TV_IsDoPlayOpen()
{
    return BitA(LineControl::kPlayPath);
}

int TV_OpenLinePlay()
{
    if (!Manager().ReadyAndOpen())
        return 0;
    // On these types, a request for line audio to the speaker opens the play path instead.
    if (LinePlayOnPlayPath(Manager().DeviceTypeCode()))
        return TV_OpenDoPlay();
    return Manager().Control().SetBitsA(LineControl::kLineToSpeaker, true);
}

int TV_CloseLinePlay()
{
    // Closing picks the bit the same way opening does, while TV_IsLinePlayOpen reads only the
    // line-to-speaker bit.
    bool onPlayPath = LinePlayOnPlayPath(Manager().DeviceTypeCode());
    return SetBitAWhenOpen(onPlayPath ? LineControl::kPlayPath : LineControl::kLineToSpeaker,
                           false);
}

int TV_IsLinePlayOpen()
{
    return BitA(LineControl::kLineToSpeaker);
}

int TV_OpenPlayToLine()
{
    // Playing to the line means setting the seized bit of the first control byte.
    return SetBitAWhenOpen(LineControl::kSeized, true);
}

int TV_ClosePlayToLine()
{
    return SetBitAWhenOpen(LineControl::kSeized, false);
}

int TV_IsPlayToLineOpen()
{
    return BitA(LineControl::kSeized);
}

int TV_OpenPlayToTel()
{
    return SetBitAWhenOpen(LineControl::kPlayToTelephone, true);
}

int TV_ClosePlayToTel()
{
    return SetBitAWhenOpen(LineControl::kPlayToTelephone, false);
}

int TV_IsPlayToTelOpen()
{
    return BitA(LineControl::kPlayToTelephone);
}

int TV_GetPcState()
{
    if (!Manager().ReadyAndOpen())
        return 0;
    return Manager().Control().LineSeized() ? 1 : 0;
}

int TV_SetCtrlState(int value)
{
    if (!Manager().ReadyAndOpen())
        return 0;
    return Manager().Control().SetA(value);
}

int TV_EnableRing(int on)
{
    if (!Manager().ReadyAndOpen())
        return 0;
    return Manager().Line().EnableRing(on);
}

int TV_IsRingEnable()
{
    if (!Manager().ReadyAndOpen())
        return 0;
    // The ring counts as enabled when the ring-off bit is clear.
    return BitA(LineControl::kRingOff) == 0 ? 1 : 0;
}

int TV_SetRecSource(int source)
{
    voxtrel::DeviceManager &manager = Manager();
    if (!manager.ReadyAndOpen())
        return 0;
    // While the telephone function is off, its value is returned in place of setting the source;
    // while the dial player's probe runs, the probe state is returned instead.
    if (manager.TelFunctionOff() != 0)
        return manager.TelFunctionOff();
    if (manager.Dial().ProbeRunning())
        return manager.Dial().ProbeState();
    int32_t type = manager.DeviceTypeCode();
    int result = manager.Control().SetRecordSource(source, type);
    // For source 3 on types other than 23, 24, 33 and 34, the record gain is turned off after the
    // source is set.
    bool plainBits = type != 23 && type != 24 && type != 33 && type != 34;
    if (source == 3 && plainBits)
        manager.RecordGain().SetEnabled(false);
    return result;
}

int TV_GetRecSource()
{
    return Manager().Control().RecordSource();
}

int TV_EnableMic(int on)
{
    voxtrel::DeviceManager &manager = Manager();
    if (!manager.BoxOpen() || manager.TelFunctionOff() != 0)
        return 0;
    LineControl &control = manager.Control();
    bool changed = false;
    if (manager.DeviceTypeCode() == 33) {
        // Type 33 keeps the microphone in the second control byte: bit 0x10 tracks on, bits 0x60
        // follow it and 0x80 is cleared. Other types set the first byte's microphone-off bit when
        // on is 0.
        changed = ((control.ControlB() & 0x10) != 0) != (on != 0);
        control.SetBitsB(0x10, on != 0);
        control.SetBitsB(0x60, on != 0);
        control.SetBitsB(0x80, false);
    } else {
        changed = ((control.ControlA() & LineControl::kMicrophoneOff) != 0) != (on == 0);
        control.SetBitsA(LineControl::kMicrophoneOff, on == 0);
    }
    // The hook mask is set to its after-switch value only when the microphone state actually
    // changed.
    if (changed)
        manager.Line().Call().hookMask.store(voxtrel::device::CallState::kHookMaskAfterSwitch);
    return 1;
}

int TV_IsMicEnable()
{
    if (Manager().DeviceTypeCode() == 33)
        return Manager().Control().ControlB() & 0x10;
    return BitA(LineControl::kMicrophoneOff) == 0 ? 1 : 0;
}

int TV_EnableMicRec(int on)
{
    if (!Manager().ReadyAndOpen())
        return 0;
    // Type 34 changes nothing and returns 34.
    if (Manager().DeviceTypeCode() == 34)
        return 34;
    // Sets the microphone-off bit when on is nonzero.
    return Manager().Control().SetBitsA(LineControl::kMicrophoneOff, on != 0);
}

int TV_EnableMicSpk(int on)
{
    voxtrel::DeviceManager &manager = Manager();
    if (!IsSoftReady())
        return 0;
    // Only type 33 with an open box and no probe running changes bit 0x08 of the second byte;
    // every other ready case still returns 1.
    if (manager.BoxOpen() && !manager.Dial().ProbeRunning() && manager.DeviceTypeCode() == 33)
        manager.Control().SetBitsB(0x08, on != 0);
    return 1;
}

int TV_IsMicSpkEnable()
{
    if (!IsSoftReady())
        return 0;
    int32_t type = Manager().DeviceTypeCode();
    // Types 23 and 24 report 0; type 33 returns bit 0x08 of the second byte and other types the
    // record-microphone bit of the first, both as raw bit values.
    if (type == 23 || type == 24)
        return 0;
    if (type == 33)
        return Manager().Control().ControlB() & 0x08;
    return Manager().Control().ControlA() & LineControl::kRecordMicrophone;
}

int TV_IsMicIn()
{
    return Manager().Line().Call().micIn.load();
}

int TV_StartLedFlash()
{
    if (!IsSoftReady())
        return 0;
    return Manager().Line().StartLedFlash();
}

int TV_StopLedFlash()
{
    // Stopping the LED flash has no readiness test, unlike starting it.
    return Manager().Line().StopLedFlash();
}

int TV_EnableDeviceWatchDog(int on)
{
    if (!IsSoftReady())
        return 0;
    // Returns 1 when the device layer accepted the watchdog setting.
    return Manager().Layer().SetWatchdog(on) ? 1 : 0;
}

} // extern "C"
