// Exports of the library frame: readiness and identity.

#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

extern "C" {

int TV_EnableSoftWare(int value)
{
    voxtrel::SoftReadyFlag().store(value);
    return value;
}

} // extern "C"
