#pragma once

#include <cstdint>

namespace voxtrel::audio {

// Scales the samples of an A-law record file (format 0) by percent / 100. The file is
// replaced only once its new contents are written whole. 0 for 100 (nothing done); 1 done;
// -2 cannot be opened or is no regular file, -3 no memory, -4 nothing read, -5 not an A-law
// record file with data, -6 the new contents could not be written.
int SetFileVolume(const char *path, int32_t percent);

// Decodes a G.729 record file (format 3) into an A-law one (format 0): the A-law bytes
// written; -1 a path missing, -2 source cannot be opened or is no regular file, -3 source too
// short, -4 not a G.729 record file, -5 destination cannot be made, is no regular file or is
// the source, -6 a write failed. The destination is replaced only by a whole decoded file.
int DecodeG729File(const char *source, const char *destination);

} // namespace voxtrel::audio
