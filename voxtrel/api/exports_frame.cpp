// Exports of the library frame: open, close, readiness and identity.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

using voxtrel::IsSoftReady;
using voxtrel::Manager;

extern "C" {

int TV_EnableSoftWare(int value)
{
    // Stores the given value in the soft-ready flag and returns it unchanged.
    voxtrel::SoftReadyFlag().store(value);
    return value;
}

int TV_InitializeEX(int model_filter, int keep_trying)
{
    // TV_Initialize, TV_Initialize2 and TV_InitializeEX all end up here with serial 0;
    // TV_Initialize uses no model filter and keeps trying.
    return Manager().Open(model_filter, keep_trying, 0);
}

int TV_Initialize2(int keep_trying)
{
    return TV_InitializeEX(0, keep_trying);
}

int TV_Initialize(void)
{
    return TV_Initialize2(1);
}

int TV_InitializeOfSerial(int serial)
{
    // Opens by serial, with no model filter and no retrying.
    return Manager().Open(0, 0, serial);
}

int TV_Disable(void)
{
    return Manager().Close();
}

int TV_ReInit(void)
{
    return Manager().ReInit();
}

int TV_GetInitState(void)
{
    return Manager().BoxOpen() ? 1 : 0;
}

int TV_GetDeviceState(void)
{
    // Reports the call state's previous status, with no readiness test.
    return Manager().Line().Call().prevStatus.load();
}

int TV_GetDeviceID(void)
{
    if (!IsSoftReady())
        return 0;
    return Manager().DeviceTypeCode();
}

int TV_GetDeviceFuncMode(void)
{
    if (!IsSoftReady())
        return 0;
    return Manager().DeviceCapabilities();
}

int TV_GetLastError(void)
{
    return 0;
}

int TV_IsInstallAudio(void)
{
    return Manager().AudioInstalled() ? 1 : 0;
}

int TV_EnableAudioRW(int on)
{
    Manager().SetAudioExchangeOn(on);
    return on;
}

// Only validates the mode, returning 1 for 0 or 1 and 0 otherwise; nothing is stored.
int TV_SetRecordMode(int mode)
{
    return mode == 0 || mode == 1 ? 1 : 0;
}

void TV_StartTalkPlayBuf(void)
{
}

void TV_SetVolumeType(int /*ignored*/)
{
}

int TV_GetTelFuncState(void)
{
    return Manager().TelFunctionOff();
}

int TV_GetCtrlState(void)
{
    // Returns 0 unless the software is ready and a box is open; otherwise returns the first
    // control byte.
    if (!Manager().ReadyAndOpen())
        return 0;
    return Manager().Control().ControlA();
}

int TV_MicTalkState(void)
{
    return IsSoftReady() ? 1 : 0;
}

void TV_ResetRingBack(void)
{
    Manager().Line().ResetRingback();
}

} // extern "C"
