#include "app/area_extensions.h"

#include "app/exit_sequence.h"
#include "calls/calls_area.h"

void RegisterAreaExtensions()
{
    // Each area adds its attach call here as it arrives.
    AttachCallsArea();
    AttachExitSequence();
}
