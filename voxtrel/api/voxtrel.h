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

#ifdef __cplusplus
}
static_assert(sizeof(TelEvent) == 56, "TelEvent is 56 bytes");
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library frame ---- */

/* Sets the soft-ready flag that every readiness test reads; returns value. */
VOXTREL_EXPORT int TV_EnableSoftWare(int value);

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
