// Exports of the recorded data's delivery to the caller: callbacks, record-buffer windows,
// their format and the last recorded block.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"

namespace {

voxtrel::audio::RecordDataSink &Sink()
{
    return voxtrel::Manager().RecordSink();
}

} // namespace

extern "C" {

int TV_RegRecordCallBack(int user, RecordDataCallback callback)
{
    Sink().SetCallback(user, callback);
    return 1;
}

int TV_RegRecordCallBack2(int user, RecordDataCallback2 callback)
{
    Sink().SetCallback2(user, callback);
    return 1;
}

int TV_UnRegRecordCallBack(void)
{
    Sink().ClearCallbacks();
    return 0;
}

int TV_SetRecordDataFormat(WAVEFORMATEX *format, int /*ignored*/)
{
    return Sink().SetRecordDataFormat(format);
}

int TV_RegRecBufWnd(HWND wnd)
{
    return Sink().RegisterWindow(wnd);
}

int TV_UnRegRecBufWnd(HWND wnd)
{
    return Sink().UnregisterWindow(wnd);
}

int TV_ReceiveBufData(char *buffer, int size)
{
    return Sink().CopyLastBlock(buffer, size);
}

} // extern "C"
