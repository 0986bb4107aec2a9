// Exports of the event queue and the event windows.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

using voxtrel::Manager;

extern "C" {

// Returns 0 for a null pointer or an empty queue; otherwise type, param and the text bytes are
// written field by field instead of assigning the whole record.
int TV_GetEvent(void *event)
{
    if (event == nullptr)
        return 0;
    TelEvent popped;
    if (Manager().Events().Pop(popped) == 0)
        return 0;
    // The caller's last two bytes stay as they were.
    auto *target = static_cast<TelEvent *>(event);
    target->type = popped.type;
    target->param = popped.param;
    static_assert(sizeof(target->text) == sizeof(popped.text));
    for (size_t index = 0; index < sizeof(popped.text); ++index)
        target->text[index] = popped.text[index];
    return 1;
}

int TV_GetEventEx(int *type, int *param, char *text, int size)
{
    return Manager().Events().PopInto(type, param, text, size);
}

// Always returns 0; the DSP buffers and the queue are emptied only while a box is open.
int TV_ClearEvent(void)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    voxtrel::DeviceManager &manager = Manager();
    if (manager.BoxOpen()) {
        manager.Dsp().Reset();
        manager.Events().Clear();
    }
    return 0;
}

int TV_RegMsgWnd(HWND wnd, int exclusive)
{
    return Manager().Events().RegisterWindow(wnd, exclusive);
}

int TV_UnRegMsgWnd(HWND wnd, int exclusive)
{
    return Manager().Events().UnregisterWindow(wnd, exclusive);
}

int TV_SetFlashEventDelayTime(int milliseconds)
{
    // Always returns 1, and the value is passed on as unsigned with no range check.
    Manager().Line().SetFlashEventDelay(static_cast<uint32_t>(milliseconds));
    return 1;
}

} // extern "C"
