/*
 * Implements the PLX_ entry points as thin adapters over the SimulatedBox singleton. Each one
 * chooses the box method from its command or control code, ignores arguments it does not use, and
 * returns plx::ResultError for any other code.
 */
#include "platform/voicebox/plx.h"

#include "platform/voicebox/simulated_box.h"

namespace {

voicebox::SimulatedBox &box()
{
    return voicebox::SimulatedBox::instance();
}

} // namespace

// Box and mode are ignored; the result is the number of boxes, or 0 when none can be opened.
int PLX_OpenDevice(int, int, int)
{
    return box().openDevice();
}

int PLX_CloseDevice(int boxIndex, int)
{
    return box().closeDevice(boxIndex);
}

int PLX_DevInfo(int, int info)
{
    // The channel argument is ignored; the count covers every channel of every box.
    return info == plx::InfoChannelCount ? box().channelCount() : plx::ResultError;
}

int PLX_SetDevCtrl(int channel, int control, int)
{
    switch (control) {
    case plx::ControlStartChannel:
        return box().startChannel(channel);
    case plx::ControlReleaseLine:
        return box().releaseLine(channel);
    default:
        return plx::ResultError;
    }
}

int PLX_GetDevCtrl(int channel, int control)
{
    return control == plx::ControlLocalHook ? box().localHook(channel) : plx::ResultError;
}

int PLX_GetParam(int channel, int parameter)
{
    return box().parameter(channel, parameter);
}

int PLX_Event(int channel, int command, QObject *window, int, void *buffer, int size)
{
    switch (command) {
    case plx::EventRegisterWindow:
        return box().registerWindow(channel, window);
    case plx::EventTakeRecord:
        // Copies the channel's last event record into buffer, with size limiting the copy.
        return box().takeEventRecord(channel, buffer, size);
    default:
        return plx::ResultError;
    }
}

int PLX_General(int channel, int command, int, void *)
{
    return command == plx::GeneralLineFree ? box().lineFree(channel) : plx::ResultError;
}

int PLX_PlayFile(int channel, int command, int handle, int, const char *path)
{
    switch (command) {
    case plx::PlayStart:
        return box().startPlayback(channel, path);
    case plx::PlayStop:
        return box().stopPlayback(channel, handle);
    default:
        return plx::ResultError;
    }
}

int PLX_RecordFile(int channel, int command, int formatOrHandle, int flags, const char *path)
{
    switch (command) {
    case plx::RecordStart:
        return box().startRecording(channel, formatOrHandle, flags, path);
    case plx::RecordStop:
        return box().stopRecording(channel, formatOrHandle);
    default:
        return plx::ResultError;
    }
}

int PLX_Speech(int channel, int command, int, int)
{
    return command == plx::SpeechRestart ? box().restartSpeech(channel) : plx::ResultError;
}
