#pragma once

#include <QEvent>

#include <cstddef>
#include <cstdint>

class QObject;

// The voice-box library's functions, over the simulated box of simulated_box.h.
// A channel is 0-based; texts are zero-terminated UTF-8 paths.

// Message number of the box's events; the Qt event type has the same number.
inline constexpr int WM_USER = 0x0400;
inline constexpr int WM_VOICEBOX_EVENT = WM_USER + 2000;

// Codes the program passes.
namespace plx {
inline constexpr int CloseAllBoxes = 255;
inline constexpr int InfoChannelCount = 7;
inline constexpr int ControlReleaseLine = 2;
inline constexpr int ControlStartChannel = 12;
inline constexpr int ControlLocalHook = 30;
inline constexpr int ParamMicrophoneLevel = 50;
inline constexpr int ParamSpeakerLevel = 51;
inline constexpr int EventTakeRecord = 1;
inline constexpr int EventRegisterWindow = 30;
inline constexpr int GeneralLineFree = 5;
inline constexpr int PlayStart = 1;
inline constexpr int PlayStop = 22;
inline constexpr int RecordStart = 1;
inline constexpr int RecordStop = 9;
inline constexpr int SpeechRestart = 2;
inline constexpr int RecordFlagEchoCancel = 1;
inline constexpr int RecordFlagAutoGain = 2;
inline constexpr int MaximumEventData = 600;
// Results of a call that cannot be served.
inline constexpr int ResultError = -1;
} // namespace plx

// Event types.
enum VoiceBoxEventType : std::int32_t {
    evLocalOffHook = 1,
    evLocalOnHook = 2,
    evRing = 3,
    evCallerId = 4,
    evMissedCall = 5,
    evDialEnd = 6,
    evRemoteOffHook = 16,
    evRemoteOnHook = 17,
    evBusyTone = 18,
    evDialTone = 19,
    evLocalDialled = 20,
    evRingBack = 21,
    evSpeechResult = 26,
};

// The event record: channel at offset 2, type at 4, result at 12, text data at 20.
struct TVoiceBoxEvent {
    std::uint16_t Size = sizeof(TVoiceBoxEvent);
    std::uint16_t Channel = 0;
    std::int32_t EventType = 0;
    std::int32_t Sequence = 0;
    std::int32_t Result = 0;
    std::int32_t Reserved = 0;
    char Data[plx::MaximumEventData + 1] = {};
};
static_assert(offsetof(TVoiceBoxEvent, Channel) == 2);
static_assert(offsetof(TVoiceBoxEvent, EventType) == 4);
static_assert(offsetof(TVoiceBoxEvent, Result) == 12);
static_assert(offsetof(TVoiceBoxEvent, Data) == 20);

// The Qt event that carries one record, by value, to the registered window.
class VoiceBoxEvent final : public QEvent {
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(WM_VOICEBOX_EVENT);
    explicit VoiceBoxEvent(const TVoiceBoxEvent &record) : QEvent(EventType), m_record(record) {}
    const TVoiceBoxEvent &record() const { return m_record; }

private:
    TVoiceBoxEvent m_record;
};

int PLX_OpenDevice(int box, int mode, int reserved);
int PLX_CloseDevice(int box, int reserved);
int PLX_DevInfo(int channel, int info);
int PLX_SetDevCtrl(int channel, int control, int value);
int PLX_GetDevCtrl(int channel, int control);
int PLX_GetParam(int channel, int parameter);
int PLX_Event(int channel, int command, QObject *window, int message, void *buffer, int size);
int PLX_General(int channel, int command, int value, void *data);
int PLX_PlayFile(int channel, int command, int handle, int option, const char *path);
int PLX_RecordFile(int channel, int command, int formatOrHandle, int flags, const char *path);
int PLX_Speech(int channel, int command, int value, int reserved);
