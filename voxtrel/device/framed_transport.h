#pragma once

#include <cstdint>
#include <string>

namespace voxtrel::device {

// The seam under the second family: its boxes take every request through
// one control code, told apart by a sub-command. A handle is -1 when closed.
class FramedTransport {
public:
    // Sub-commands of the requests.
    enum : uint32_t {
        kReadReply = 5,
        kReadData = 6,
        kWriteFrame = 7,
        kDataPath = 11,
        kResetPipe = 13,
        kAbortPipe = 14,
        kTimeOuts = 15,
    };

    virtual ~FramedTransport() = default;

    // The path of the index-th box of the family, empty when there is none.
    virtual std::string DevicePath(int index) = 0;
    virtual int32_t Open(const std::string &path) = 0;
    virtual void Close(int32_t handle) = 0;
    // Sub-commands 5 and 6: reads at most `asked` bytes; false when the read
    // failed. The count is the box's and is checked by the caller.
    virtual bool Read(int32_t handle, uint32_t subCommand, uint8_t *buffer, uint32_t asked,
                      uint32_t &count) = 0;
    // Sub-command 7.
    virtual bool Write(int32_t handle, const uint8_t *frame, uint32_t length) = 0;
    // Sub-commands 11, 13, 14 and 15 with their one value (the flag, the pipe
    // or the time-out); aborting a pipe ends the reads waiting on it.
    virtual bool Control(int32_t handle, uint32_t subCommand, uint32_t value) = 0;
};

} // namespace voxtrel::device
