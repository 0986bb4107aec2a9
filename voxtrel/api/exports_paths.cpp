// Exports of audio paths, microphone, control bytes, LED and watchdog. The parts behind them are
// not built yet, so each answers with its failure result and changes nothing.

#include "voxtrel/api/voxtrel.h"

extern "C" {

int TV_OpenDoPlay()
{
    return 0;
}

int TV_Q9OpenDoPlay()
{
    return 0;
}

int TV_CloseDoPlay()
{
    return 0;
}

int TV_IsDoPlayOpen()
{
    return 0;
}

int TV_OpenLinePlay()
{
    return 0;
}

int TV_CloseLinePlay()
{
    return 0;
}

int TV_IsLinePlayOpen()
{
    return 0;
}

int TV_OpenPlayToLine()
{
    return 0;
}

int TV_ClosePlayToLine()
{
    return 0;
}

int TV_IsPlayToLineOpen()
{
    return 0;
}

int TV_OpenPlayToTel()
{
    return 0;
}

int TV_ClosePlayToTel()
{
    return 0;
}

int TV_IsPlayToTelOpen()
{
    return 0;
}

int TV_SetCtrlState(int /*value*/)
{
    return 0;
}

int TV_SetRecSource(int /*source*/)
{
    return 0;
}

int TV_GetRecSource()
{
    return 0;
}

int TV_EnableMic(int /*on*/)
{
    return 0;
}

int TV_IsMicEnable()
{
    return 0;
}

int TV_EnableMicRec(int /*on*/)
{
    return 0;
}

int TV_EnableMicSpk(int /*on*/)
{
    return 0;
}

int TV_IsMicSpkEnable()
{
    return 0;
}

int TV_IsMicIn()
{
    return 0;
}

int TV_StartLedFlash()
{
    return 0;
}

int TV_StopLedFlash()
{
    return 0;
}

int TV_EnableDeviceWatchDog(int /*on*/)
{
    return 0;
}

} // extern "C"
