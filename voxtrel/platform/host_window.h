#ifndef VOXTREL_PLATFORM_HOST_WINDOW_H
#define VOXTREL_PLATFORM_HOST_WINDOW_H

/* A caller's window handle: a pointer to a structure that the host owns.
   The library posts a message by calling `post`; the host must queue the
   message and return at once, since the library may call it from any of its
   threads. The structure must outlive its registration; once TV_UnRegMsgWnd
   returned, no post to it is running or will follow. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TvHostWindow TvHostWindow;

typedef void (*TvPostMessage)(TvHostWindow *window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam);

struct TvHostWindow {
    TvPostMessage post;
    void *user;
};

typedef TvHostWindow *HWND;

#ifdef __cplusplus
}
#endif

#endif
