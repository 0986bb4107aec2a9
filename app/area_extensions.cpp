#include "app/area_extensions.h"

void RegisterAreaExtensions()
{
    // Each area adds its attach call here as it arrives.
}
