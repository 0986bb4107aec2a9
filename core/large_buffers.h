#pragma once

// Buffers of 1 MiB and more come from the system and go back to it when freed. The C
// library otherwise raises that bound after the first large buffer is freed, and the freed
// megabytes of a large file sent or read (a voice file to thousands of numbers, carried by
// every request) stay in the heap of whichever thread held them.
void ReturnLargeBuffersToTheSystem();
