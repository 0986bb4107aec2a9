#ifndef VOXTREL_API_VOXTREL_H
#define VOXTREL_API_VOXTREL_H

/* The exported functions of libvoxtrel.so, the voice-box driver library.
   Results: 1 done, 0 refused or not ready, small negative numbers for
   failures of calls that return an index or a count. Nothing is thrown. */

#include "voxtrel/platform/host_window.h"

#define VOXTREL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* One queued telephone event, as TV_GetEvent fills it (56 bytes). */
typedef struct TelEvent {
    int32_t type;
    int32_t param;
    char text[46];
    uint8_t reserved[2];
} TelEvent;

/* The wave format record of play and record data formats (18 bytes). */
typedef struct __attribute__((packed)) WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
} WAVEFORMATEX;

/* What a play stream's callback is handed: it fills `buffer` with up to
   `size` bytes and returns how many it put there. */
typedef struct PlayStateRequest {
    int32_t state;
    char *buffer;
    int32_t size;
    int32_t user;
} PlayStateRequest;
typedef int (*PlayStateCallback)(PlayStateRequest *request);

/* Record data callbacks: the first gets its user value, the data and the
   byte count; the second one record of the three. */
typedef void (*RecordDataCallback)(int user, const char *data, int count);
typedef struct RecordDataBlock {
    const char *data;
    int32_t count;
    int32_t user;
} RecordDataBlock;
typedef void (*RecordDataCallback2)(RecordDataBlock *block);

#ifdef __cplusplus
}
static_assert(sizeof(TelEvent) == 56, "TelEvent is 56 bytes");
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library frame ---- */

/* Sets the soft-ready flag that every readiness test reads; returns value. */
VOXTREL_EXPORT int TV_EnableSoftWare(int value);

/* Opens the box: 1 open, 0 not. keep_trying arms the library without a box;
   model_filter names a device type to require (low 16 bits) or refuse. */
VOXTREL_EXPORT int TV_InitializeEX(int model_filter, int keep_trying);
VOXTREL_EXPORT int TV_Initialize2(int keep_trying);
VOXTREL_EXPORT int TV_Initialize(void);
/* Opens like TV_InitializeEX(0, 0), taking only the box with this serial. */
VOXTREL_EXPORT int TV_InitializeOfSerial(int serial);
/* Closes the box; always 1. */
VOXTREL_EXPORT int TV_Disable(void);
/* Restarts the device layer: 1 reopened, 0 failed. */
VOXTREL_EXPORT int TV_ReInit(void);
VOXTREL_EXPORT int TV_GetInitState(void);
VOXTREL_EXPORT int TV_GetDeviceState(void);
VOXTREL_EXPORT int TV_GetDeviceID(void);
VOXTREL_EXPORT int TV_GetDeviceFuncMode(void);
VOXTREL_EXPORT int TV_GetLastError(void);
VOXTREL_EXPORT int TV_IsInstallAudio(void);
VOXTREL_EXPORT int TV_EnableAudioRW(int on);
VOXTREL_EXPORT int TV_SetRecordMode(int mode);
VOXTREL_EXPORT void TV_StartTalkPlayBuf(void);
VOXTREL_EXPORT void TV_SetVolumeType(int ignored);
VOXTREL_EXPORT int TV_GetTelFuncState(void);
VOXTREL_EXPORT int TV_GetCtrlState(void);
VOXTREL_EXPORT int TV_MicTalkState(void);
VOXTREL_EXPORT void TV_ResetRingBack(void);

/* ---- Events ---- */

/* Pops the oldest event into a TelEvent: 1, or 0 when the queue is empty. */
VOXTREL_EXPORT int TV_GetEvent(void *event);
/* Pops into three outputs: 1, 0 when empty, -1 when size is below 46. */
VOXTREL_EXPORT int TV_GetEventEx(int *type, int *param, char *text, int size);
VOXTREL_EXPORT int TV_ClearEvent(void);
/* Registers a window for event messages (exclusive: the only one). Where a message's
   lParam is a text (caller ID, DTMF digits or text, dialled digits, a recognised word), it
   is the address of a library buffer that stays readable until the library is unloaded;
   a later message of the same kind may change its text, so the queued event keeps the
   stable copy. */
VOXTREL_EXPORT int TV_RegMsgWnd(HWND wnd, int exclusive);
/* Unregisters a window; returns when no post to it is running any more. */
VOXTREL_EXPORT int TV_UnRegMsgWnd(HWND wnd, int exclusive);
VOXTREL_EXPORT int TV_SetFlashEventDelayTime(int milliseconds);

/* ---- Line, ring and telephone; dialling ---- */

/* Dial texts hold 1 to 65 characters: keys 0-9, '*', '#', A-D, ',' a second's pause;
   others are skipped. TV_StartDialEx seizes the line, waits up to 3 s for the dial tone
   and dials. TV_DialRest is 1 while the tones sound. TV_SetSendDTMFSpeed takes 45..256 ms
   and returns the length kept; TV_SetDialVolLevel takes 2..10 (amplitude level x 0.2). */

VOXTREL_EXPORT int TV_OffHookCtrl(void);
VOXTREL_EXPORT int TV_HangUpCtrl(void);
VOXTREL_EXPORT int TV_GetTelState(void);
VOXTREL_EXPORT int TV_GetPcState(void);
VOXTREL_EXPORT int TV_IsTalkState(void);
VOXTREL_EXPORT int TV_RingDetect(void);
VOXTREL_EXPORT int TV_RingStatusDetect(void);
VOXTREL_EXPORT int TV_GetRingTimes(void);
VOXTREL_EXPORT int TV_EnableRing(int on);
VOXTREL_EXPORT int TV_IsRingEnable(void);
VOXTREL_EXPORT int TV_EnableReversedPolarity(int on);
VOXTREL_EXPORT int TV_DisablePSTNCallIn(int on);
VOXTREL_EXPORT int TV_SetTelFuncState(int off);
VOXTREL_EXPORT int TV_StartFlash(int milliseconds, int mode);
VOXTREL_EXPORT int TV_StopFlash(void);
VOXTREL_EXPORT int TV_SetOffHookType(int type);
VOXTREL_EXPORT int TV_StartCheckRemoteHook(void);
VOXTREL_EXPORT int TV_StopCheckRemoteHook(void);
VOXTREL_EXPORT int TV_SetLocalTelSpeed(int speed, int offhook);
VOXTREL_EXPORT int TV_SetNobodyTime(int seconds);
VOXTREL_EXPORT int TV_StartRing(void);
VOXTREL_EXPORT int TV_StopRing(void);
VOXTREL_EXPORT int TV_StartRingInterval(void);
VOXTREL_EXPORT int TV_StartCallIDRingInterval(const char *number);
VOXTREL_EXPORT int TV_StopRingInterval(void);
VOXTREL_EXPORT int TV_GetRingType(void);
VOXTREL_EXPORT int TV_GetCheckRingBackCodeNum(void);
VOXTREL_EXPORT int TV_SetCheckRingBackCodeNum(int count);
VOXTREL_EXPORT int TV_IsDeviceBusy(void);
VOXTREL_EXPORT int TV_StartDial(const char *digits, int play_path);
VOXTREL_EXPORT int TV_StartDialEx(const char *digits, int play_path, int ignored);
VOXTREL_EXPORT int TV_DialDTMF(const char *digits);
VOXTREL_EXPORT int TV_DialRest(void);
VOXTREL_EXPORT int TV_StopDial(void);
VOXTREL_EXPORT int TV_ClearTelDialBuf(void);
VOXTREL_EXPORT int TV_CheckDialSignal(void);
VOXTREL_EXPORT int TV_SetSendDTMFSpeed(int milliseconds);
VOXTREL_EXPORT int TV_GetSendDTMFSpeed(void);
VOXTREL_EXPORT int TV_SetDialVolLevel(int level);

/* ---- Audio paths, microphone, control bytes, LED and watchdog ---- */

VOXTREL_EXPORT int TV_OpenDoPlay(void);
VOXTREL_EXPORT int TV_Q9OpenDoPlay(void);
VOXTREL_EXPORT int TV_CloseDoPlay(void);
VOXTREL_EXPORT int TV_IsDoPlayOpen(void);
VOXTREL_EXPORT int TV_OpenLinePlay(void);
VOXTREL_EXPORT int TV_CloseLinePlay(void);
VOXTREL_EXPORT int TV_IsLinePlayOpen(void);
VOXTREL_EXPORT int TV_OpenPlayToLine(void);
VOXTREL_EXPORT int TV_ClosePlayToLine(void);
VOXTREL_EXPORT int TV_IsPlayToLineOpen(void);
VOXTREL_EXPORT int TV_OpenPlayToTel(void);
VOXTREL_EXPORT int TV_ClosePlayToTel(void);
VOXTREL_EXPORT int TV_IsPlayToTelOpen(void);
VOXTREL_EXPORT int TV_SetCtrlState(int value);
VOXTREL_EXPORT int TV_SetRecSource(int source);
VOXTREL_EXPORT int TV_GetRecSource(void);
VOXTREL_EXPORT int TV_EnableMic(int on);
VOXTREL_EXPORT int TV_IsMicEnable(void);
VOXTREL_EXPORT int TV_EnableMicRec(int on);
VOXTREL_EXPORT int TV_EnableMicSpk(int on);
VOXTREL_EXPORT int TV_IsMicSpkEnable(void);
VOXTREL_EXPORT int TV_IsMicIn(void);
VOXTREL_EXPORT int TV_StartLedFlash(void);
VOXTREL_EXPORT int TV_StopLedFlash(void);
VOXTREL_EXPORT int TV_EnableDeviceWatchDog(int on);

/* ---- Play and volume ---- */

/* Play streams, play files, play lists and volume targets 0, 1, 2 and 5 work; the
   later sections refuse with their failure result (0 or -1) until the parts behind
   them are built. TV_StartPlayMultiFile never writes to its list;
   TV_InitPlayStringList returns 0 when the list file cannot be read. */

VOXTREL_EXPORT int TV_SetVolume(int volume, int target);
VOXTREL_EXPORT int TV_GetVolume(int target);
VOXTREL_EXPORT int TV_StartPlayFile(const char *path, int, int, int open, int loop, int volume, int seconds);
VOXTREL_EXPORT int TV_StartPlayFileVol(const char *path, int volume, int open_play, int loop);
VOXTREL_EXPORT int TV_StartPlayFileVol2(const char *path, int volume, int open, int loop, int seconds);
VOXTREL_EXPORT int TV_ModifyPlayFileVol(int stream, int volume);
VOXTREL_EXPORT int TV_SetPlayFileVolume(int volume);
VOXTREL_EXPORT int TV_StopPlayFile(int stream);
VOXTREL_EXPORT int TV_PausePlayFile(int stream);
VOXTREL_EXPORT int TV_ResumePlayFile(int stream);
VOXTREL_EXPORT int TV_PlayFileRest(int stream);
VOXTREL_EXPORT int TV_PlaySeek(int position);
VOXTREL_EXPORT int TV_IsSupportFileFmt(const char *path);
VOXTREL_EXPORT int TV_StartPlayBuf(const char *data, int length, int user, PlayStateCallback callback, int one_shot);
VOXTREL_EXPORT int TV_InitPlay(void);
VOXTREL_EXPORT int TV_InitPlayOfSize(int size);
VOXTREL_EXPORT int TV_UnInitPlay(int id);
VOXTREL_EXPORT int TV_SetPlayDataFormat(WAVEFORMATEX *format, int id);
VOXTREL_EXPORT int TV_WritePlayBuf(const char *data, int length, int id);
VOXTREL_EXPORT int TV_StopPlayBuf(int id);
VOXTREL_EXPORT int TV_ResetPlayBuf(int id);
VOXTREL_EXPORT int TV_GetRestBufferSize(int id);
VOXTREL_EXPORT int TV_GetPlayDeviceState(int *state, int id);
VOXTREL_EXPORT int TV_SetPlayStateCallBack(int stream, int user, PlayStateCallback callback);
VOXTREL_EXPORT int TV_SetPlayGroupID(int stream, int group);
VOXTREL_EXPORT int TV_GetPlayGroupID(int stream);
VOXTREL_EXPORT int TV_StartPlayMultiFile(const char *files);
VOXTREL_EXPORT int TV_PausePlayMultiFile(void);
VOXTREL_EXPORT int TV_ResumePlayMultiFile(void);
VOXTREL_EXPORT int TV_StopPlayMultiFile(void);
VOXTREL_EXPORT int TV_StartPlayString(const char *text);
VOXTREL_EXPORT int TV_PausePlayString(void);
VOXTREL_EXPORT int TV_ResumePlayString(void);
VOXTREL_EXPORT int TV_StopPlayString(void);
VOXTREL_EXPORT int TV_InitPlayStringList(const char *path);

/* ---- Record, files, sound card, speech and tone settings ---- */

/* Record files: format 0 A-law, 1 16-bit PCM, 2 IMA ADPCM (blocks of 256 bytes), 3 G.729;
   all at 8000 Hz, mono, created owner-only. TV_StartRecordFile refuses a path of 260
   characters or more (-2), and appends only to a record file of the current format (-3).
   A record-buffer window gets WM_TV_RECBUF (WM_USER + 703) through its post function for
   every recorded block: wParam the byte count, lParam the data, which is valid only while
   the post function runs, so the host copies it there. Record callbacks run on the
   library's recording thread and must return quickly. */

VOXTREL_EXPORT int TV_StartRecordFile(const char *path, int append, int ignored);
VOXTREL_EXPORT int TV_StopRecordFile(int slot, int trim);
VOXTREL_EXPORT int TV_PauseRecordFile(int slot);
VOXTREL_EXPORT int TV_ResumeRecordFile(int slot);
VOXTREL_EXPORT int TV_SetRecordFileFormate(int format);
VOXTREL_EXPORT int TV_GetRecordFileFormate(void);
VOXTREL_EXPORT int TV_GetRecFilePath(char *buffer, int slot);
VOXTREL_EXPORT int TV_RegRecordCallBack(int user, RecordDataCallback callback);
VOXTREL_EXPORT int TV_RegRecordCallBack2(int user, RecordDataCallback2 callback);
VOXTREL_EXPORT int TV_UnRegRecordCallBack(void);
VOXTREL_EXPORT int TV_SetRecordDataFormat(WAVEFORMATEX *format, int ignored);
VOXTREL_EXPORT int TV_RegRecBufWnd(HWND wnd);
VOXTREL_EXPORT int TV_UnRegRecBufWnd(HWND wnd);
VOXTREL_EXPORT int TV_ReceiveBufData(char *buffer, int size);
VOXTREL_EXPORT int TV_ReceiveCallingID(char *buffer, int length);
VOXTREL_EXPORT int TV_SetFileVolume(const char *path, int volume);
VOXTREL_EXPORT int TV_DecodeG729File(const char *source, const char *target);
VOXTREL_EXPORT int TV_EnableReceiveRemoteDTMF(int on);
VOXTREL_EXPORT int TV_EnableEchoCanceller(short *setting);
VOXTREL_EXPORT int TV_SetBusyNum(int count);
VOXTREL_EXPORT int TV_SetSileLength(int milliseconds);
VOXTREL_EXPORT int TV_SetTalkSilenceTimes(int count);
VOXTREL_EXPORT int TV_SetAutoCheckFreq(int low, int high);
VOXTREL_EXPORT int VS_SetSigFreq(int f1, int f2, int index);
VOXTREL_EXPORT int VS_SetAutoCheckFreq(int on);
VOXTREL_EXPORT int TV_StartSoundRecordFile(const char *path, int first_source, int append, int ignored);
VOXTREL_EXPORT int TV_StopSoundRecordFile(void);
VOXTREL_EXPORT int TV_PauseSoundRecordFile(void);
VOXTREL_EXPORT int TV_ResumeSoundRecordFile(void);
VOXTREL_EXPORT int TV_IsSoundRecordFile(void);
VOXTREL_EXPORT int TV_GetSoundRecordFilePath(char *buffer, int length);
VOXTREL_EXPORT int TV_SetSpeechNameList(const char *names);
VOXTREL_EXPORT int TV_StartSpeechDist(int threshold);
VOXTREL_EXPORT int TV_StopSpeechDist(void);
VOXTREL_EXPORT const char *TV_GetSpeechResult(int index);

/* ---- Sample conversions, gain and spectrum ---- */

/* A-law to 16-bit linear: 1, 0 when not ready or refused. */
VOXTREL_EXPORT int TV_ALaw2Linear(const char *alaw, int length, short *pcm);
/* 16-bit linear to A-law: 1, 0 when not ready or refused. */
VOXTREL_EXPORT int TV_Linear2ALaw(short *pcm, int length, char *alaw);
/* Scales an A-law buffer in place by percent / 100: 1, 0 when refused. */
VOXTREL_EXPORT int TV_SetBufVolume(char *buffer, int length, int volume);
/* The same with the gain as a float: 1, 0 when refused. */
VOXTREL_EXPORT int TV_SetBufVolume2(char *buffer, int length, float gain);
/* Dominant frequency in Hz of A-law samples at 8000 Hz; 0 for silence or
   too short a block, -1 when out of memory. */
VOXTREL_EXPORT int VS_GetSigFreq(const char *samples, int length);

/* ---- DTMF and caller ID ---- */

/* DTMF dominance ratio by level: 1 gives 0.6, 2 0.75, 3 0.85, 4 0.9, any
   other value 0.5. Returns level. */
VOXTREL_EXPORT int TV_SetCheckDTMFLevel(int level);
/* DTMF minimum power := level and minimum equal blocks := second, each only
   when above 0; the middle two are not used. Returns 0. */
VOXTREL_EXPORT int TV_SetDTMFParam(int level, int unused1, int unused2, int second);
/* As TV_SetDTMFParam with one unused argument. Returns 0. */
VOXTREL_EXPORT int TV_SetDTMFParam2(int level, int unused, int second);
/* Reads nothing; returns 0. */
VOXTREL_EXPORT int TV_GetDTMFParam(int unused1, int unused2, int unused3);

#ifdef __cplusplus
}
#endif

#endif
