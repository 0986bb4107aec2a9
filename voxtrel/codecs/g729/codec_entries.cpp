/*
 * Connects the codec's two operation-code entry functions to the G.729 encoder and decoder states.
 * Create allocates a handle, resets its coder and writes the handle pointer into the record's
 * output field. The caller passes that pointer back as state for one-frame calls until free
 * deletes it. Encoding advances the activity detector's frame counter, codes one frame and packs
 * it into bytes. Decoding hands the bytes, their count and the erasure flag to the frame decoder.
 */
#include "voxtrel/codecs/g729/codec_entries.h"

#include "voxtrel/codecs/g729/bit_packing.h"
#include "voxtrel/codecs/g729/decoder.h"
#include "voxtrel/codecs/g729/encoder.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace voxtrel {

namespace {

// Owns the encoder's coder state; its address is the handle the caller gets back at create.
struct EncoderHandle
{
    g729::EncoderState coder;
    int16_t voiceActivity; // 1: silence may become silence descriptions
    // Starts at 0 and is advanced before each frame, so the first frame is coded with count 1.
    int16_t frameCount;
};

struct DecoderHandle
{
    g729::DecoderState coder;
};

// The handle goes into the record's pointer-sized field at the given offset.
void StoreHandle(void *record, size_t offset, void *handle)
{
    // Copies the pointer's bytes into the field, whatever pointer type the record declares there.
    std::memcpy(static_cast<char *>(record) + offset, &handle, sizeof handle);
}

int EncodeOneFrame(EncoderHandle &handle, G729EncoderIo &io)
{
    if (io.input == nullptr || io.output == nullptr)
        return -1;
    // Advanced only after the null checks pass, and whether or not voice activity detection is on.
    handle.frameCount = g729::NextFrameCount(handle.frameCount);
    g729::Word16 parameters[g729::SpeechParameterCount];
    const g729::EncodedFrame frame = g729::EncodeFrame(handle.coder, io.input, handle.frameCount,
                                                       handle.voiceActivity == 1, parameters);
    io.byteCount = g729::PackFrame(frame.frameType, parameters, io.output);
    io.frameType = frame.frameType;
    return 0;
}

} // namespace

int16_t g729::NextFrameCount(int16_t count)
{
    // Wraps to 256 rather than 0, so once the count passes 255 it never drops below 256 again.
    return count == 32767 ? 256 : static_cast<int16_t>(count + 1);
}

int G729EncoderOp(void *state, int operation, void *record, void *)
{
    switch (operation) {
    case G729Create: {
        if (record == nullptr)
            return -1;
        auto *handle = new (std::nothrow) EncoderHandle;
        if (handle == nullptr)
            return -1;
        g729::ResetEncoder(handle->coder);
        int16_t flag;
        // Read before the handle is written into the output field; any value but 1 turns voice
        // activity detection off.
        std::memcpy(&flag, record, sizeof flag);
        handle->voiceActivity = flag == 1 ? 1 : 0;
        handle->frameCount = 0;
        StoreHandle(record, offsetof(G729EncoderIo, output), handle);
        return 0;
    }
    case G729OneFrame:
        if (state == nullptr || record == nullptr)
            return -1;
        return EncodeOneFrame(*static_cast<EncoderHandle *>(state),
                              *static_cast<G729EncoderIo *>(record));
    case G729Free:
        if (state == nullptr)
            return -1;
        delete static_cast<EncoderHandle *>(state);
        return 0;
    default:
        return -1;
    }
}

int G729DecoderOp(void *state, int operation, void *record, void *)
{
    switch (operation) {
    case G729Create: {
        if (record == nullptr)
            return -1;
        auto *handle = new (std::nothrow) DecoderHandle;
        if (handle == nullptr)
            return -1;
        g729::ResetDecoder(handle->coder);
        StoreHandle(record, offsetof(G729DecoderIo, output), handle);
        return 0;
    }
    case G729OneFrame: {
        if (state == nullptr || record == nullptr)
            return -1;
        auto &io = *static_cast<G729DecoderIo *>(record);
        if (io.output == nullptr)
            return -1;
        auto &handle = *static_cast<DecoderHandle *>(state);
        // A null input with a non-zero count reaches DecodeFrame and is decoded as a lost frame.
        io.frameType = g729::DecodeFrame(handle.coder, io.input, io.byteCount, io.erasureFlag != 0,
                                         io.output);
        return 0;
    }
    case G729Free:
        if (state == nullptr)
            return -1;
        delete static_cast<DecoderHandle *>(state);
        return 0;
    default:
        return -1;
    }
}

} // namespace voxtrel
