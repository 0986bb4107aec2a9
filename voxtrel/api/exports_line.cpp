// Exports of line, ring, telephone and dialling: the operations of the line
// state machine behind their readiness tests.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

using voxtrel::IsSoftReady;
using voxtrel::LineStateMachine;
using voxtrel::Manager;

namespace {

LineStateMachine &Line()
{
    // Shorthand for the manager's line state machine, used by the exports below.
    return Manager().Line();
}

} // namespace

extern "C" {

int TV_OffHookCtrl()
{
    // Exports wrapped in IsSoftReady return 0 without touching the line while the software is not
    // ready; the others, such as hang-up or the ringback count, act regardless.
    return IsSoftReady() ? Line().OffHookCtrl() : 0;
}

int TV_HangUpCtrl()
{
    return Line().HangUpCtrl();
}

int TV_GetTelState()
{
    return IsSoftReady() ? Line().TelephoneState() : 0;
}

int TV_IsTalkState()
{
    return IsSoftReady() ? Line().TalkState() : 0;
}

int TV_RingDetect()
{
    return IsSoftReady() ? Line().RingDetect() : 0;
}

int TV_RingStatusDetect()
{
    return IsSoftReady() ? Line().RingStatus() : 0;
}

int TV_GetRingTimes()
{
    return Line().Call().ringCount.load();
}

int TV_EnableReversedPolarity(int on)
{
    return Line().EnableReversedPolarity(on);
}

int TV_DisablePSTNCallIn(int on)
{
    return Line().DisableCallIn(on);
}

int TV_SetTelFuncState(int off)
{
    return Line().SetTelephoneFunction(off);
}

int TV_StartFlash(int milliseconds, int mode)
{
    return IsSoftReady() ? Line().StartFlash(milliseconds, mode) : 0;
}

int TV_StopFlash()
{
    return IsSoftReady() ? Line().StopFlash() : 0;
}

int TV_SetOffHookType(int type)
{
    // Stored straight into the line settings and echoed back, with no range check.
    Line().Settings().offHookType.store(type);
    return type;
}

int TV_StartCheckRemoteHook()
{
    return Line().StartCheckRemoteHook();
}

int TV_StopCheckRemoteHook()
{
    // The remote-hook check is stopped through the dial player's probe, not through the line state
    // machine that started it.
    return Manager().Dial().StopProbe();
}

int TV_SetLocalTelSpeed(int speed, int offhook)
{
    return Line().SetLocalTelephoneSpeed(speed, offhook);
}

int TV_SetNobodyTime(int seconds)
{
    return IsSoftReady() ? Line().SetNobodyTime(seconds) : 0;
}

int TV_StartRing()
{
    return IsSoftReady() ? Line().StartRing() : 0;
}

int TV_StopRing()
{
    return IsSoftReady() ? Line().StopRing() : 0;
}

int TV_StartRingInterval()
{
    return IsSoftReady() ? Line().StartRingInterval() : 0;
}

int TV_StartCallIDRingInterval(const char *number)
{
    return IsSoftReady() ? Line().StartCallerIdRingInterval(number) : 0;
}

int TV_StopRingInterval()
{
    return IsSoftReady() ? Line().StopRingInterval() : 0;
}

int TV_GetRingType()
{
    return IsSoftReady() ? Line().Call().ringGenMode.load() : 0;
}

int TV_GetCheckRingBackCodeNum()
{
    return Line().Settings().ringbackCount.load();
}

int TV_SetCheckRingBackCodeNum(int count)
{
    return Line().SetRingbackCount(count);
}

int TV_IsDeviceBusy()
{
    return Line().DeviceBusy();
}

int TV_StartDial(const char *digits, int play_path)
{
    return IsSoftReady() ? Line().StartDial(digits, play_path) : 0;
}

int TV_StartDialEx(const char *digits, int play_path, int /*ignored*/)
{
    // The third argument is dropped, and StartDialEx is called rather than StartDial.
    return IsSoftReady() ? Line().StartDialEx(digits, play_path) : 0;
}

int TV_DialDTMF(const char *digits)
{
    return IsSoftReady() ? Line().DialDtmf(digits) : 0;
}

int TV_DialRest()
{
    // Returns 1 while the dial player is still playing, and 0 when it has finished or the software
    // is not ready.
    return IsSoftReady() && Manager().Dial().Playing() ? 1 : 0;
}

int TV_StopDial()
{
    if (IsSoftReady())
        Manager().Dial().Stop();
    // Always returns 0, whether or not anything was stopped.
    return 0;
}

int TV_ClearTelDialBuf()
{
    Line().ClearDialledDigits();
    return 0;
}

int TV_SetSendDTMFSpeed(int milliseconds)
{
    Manager().DialBuilder().SetToneLength(milliseconds);
    // Returns the tone length as the builder holds it after the set, not the requested value.
    return Manager().DialBuilder().ToneLength();
}

int TV_GetSendDTMFSpeed()
{
    return Manager().DialBuilder().ToneLength();
}

int TV_SetDialVolLevel(int level)
{
    Manager().DialBuilder().SetLevel(level);
    return 1;
}

} // extern "C"
