// Exports of line, ring, telephone and dialling. The parts behind them are not built yet, so each
// answers with its failure result and changes nothing.

#include "voxtrel/api/voxtrel.h"

extern "C" {

int TV_OffHookCtrl()
{
    return 0;
}

int TV_HangUpCtrl()
{
    return 0;
}

int TV_GetTelState()
{
    return 0;
}

int TV_IsTalkState()
{
    return 0;
}

int TV_RingDetect()
{
    return 0;
}

int TV_RingStatusDetect()
{
    return 0;
}

int TV_GetRingTimes()
{
    return 0;
}

int TV_EnableReversedPolarity(int /*on*/)
{
    return 0;
}

int TV_DisablePSTNCallIn(int /*on*/)
{
    return 0;
}

int TV_SetTelFuncState(int /*off*/)
{
    return 0;
}

int TV_StartFlash(int /*milliseconds*/, int /*mode*/)
{
    return 0;
}

int TV_StopFlash()
{
    return 0;
}

int TV_SetOffHookType(int /*type*/)
{
    return 0;
}

int TV_StartCheckRemoteHook()
{
    return 0;
}

int TV_StopCheckRemoteHook()
{
    return 0;
}

int TV_SetLocalTelSpeed(int /*speed*/, int /*offhook*/)
{
    return 0;
}

int TV_SetNobodyTime(int /*seconds*/)
{
    return 0;
}

int TV_StartRing()
{
    return 0;
}

int TV_StopRing()
{
    return 0;
}

int TV_StartRingInterval()
{
    return 0;
}

int TV_StartCallIDRingInterval(const char * /*number*/)
{
    return 0;
}

int TV_StopRingInterval()
{
    return 0;
}

int TV_GetRingType()
{
    return 0;
}

int TV_GetCheckRingBackCodeNum()
{
    return 0;
}

int TV_SetCheckRingBackCodeNum(int /*count*/)
{
    return 0;
}

int TV_IsDeviceBusy()
{
    return 0;
}

int TV_StartDial(const char * /*digits*/, int /*play_path*/)
{
    return 0;
}

int TV_StartDialEx(const char * /*digits*/, int /*play_path*/, int /*ignored*/)
{
    return 0;
}

int TV_DialDTMF(const char * /*digits*/)
{
    return 0;
}

int TV_DialRest()
{
    return 0;
}

int TV_StopDial()
{
    return 0;
}

int TV_ClearTelDialBuf()
{
    return 0;
}

int TV_CheckDialSignal()
{
    return 0;
}

int TV_SetSendDTMFSpeed(int /*milliseconds*/)
{
    return 0;
}

int TV_GetSendDTMFSpeed()
{
    return 0;
}

int TV_SetDialVolLevel(int /*level*/)
{
    return 0;
}

} // extern "C"
