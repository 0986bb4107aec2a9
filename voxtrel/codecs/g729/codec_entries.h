#pragma once

// The codec's two entry functions with their operation codes and call records, for the
// codec stream. The records' layout is fixed: callers fill them field by field.

#include <cstdint>

namespace voxtrel {

struct G729EncoderIo
{
    const int16_t *input; // 80 samples; at create, its first 16 bits hold the activity flag
    uint8_t *output;      // room for 10 bytes; at create, receives the new state's handle
    int32_t byteCount;    // written: 10, 2 or 0
    int32_t frameType;    // written: 1 speech, 2 silence description, 0 untransmitted
};

struct G729DecoderIo
{
    int16_t *output;      // room for 80 samples; at create, receives the new state's handle
    const uint8_t *input; // the frame's bytes
    int32_t byteCount;    // given: 10, 2 or 0 (anything else is a lost frame)
    int16_t frameType;    // written: the type decoded
    int32_t erasureFlag;  // given: non-zero marks the frame as lost
};

enum G729Operation : int {
    G729OneFrame = 0,
    G729Create = 1,
    G729Free = 2,
};

// Operation 1 creates a state and stores its handle in the record, 0 codes one frame, 2
// frees the state; every call returns 0, or -1 for a missing state or record, a failed
// allocation or any other operation. The fourth argument is not used.
int G729EncoderOp(void *state, int operation, void *record, void *reserved);
int G729DecoderOp(void *state, int operation, void *record, void *reserved);

namespace g729 {
// The activity detector's frame counter: 32767 is followed by 256.
int16_t NextFrameCount(int16_t count);
}

} // namespace voxtrel
