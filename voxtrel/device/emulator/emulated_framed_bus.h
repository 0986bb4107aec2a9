#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "voxtrel/device/emulator/driven_clock.h"
#include "voxtrel/device/emulator/emulated_line.h"
#include "voxtrel/device/framed_transport.h"

namespace voxtrel::device {

// Second-family boxes of our own behind the framed transport, on the same
// line and clock as the first-family box. Each box answers the information
// and flags requests, makes a data frame every 7.5 ms of clock with the
// sequence number of the played frame it was playing, follows the line
// script through the flags byte it was sent, logs every request in order and
// fails on demand. All state is kept under the clock's lock.
class EmulatedFramedBus : public FramedTransport {
public:
    struct Setup {
        uint8_t modelByte = 116;
        uint8_t firmware = 1;
        uint32_t serial = 0;
    };
    enum class Kind { Command, Flags, ByteB, Information, Play, OtherFrame, Control, Reply };
    struct Request {
        int64_t time = 0;
        int box = 0;
        Kind kind = Kind::OtherFrame;
        std::vector<uint8_t> bytes;
    };
    static constexpr int64_t kFrameMicroseconds = 7500;

    EmulatedFramedBus(DrivenClock &clock, const EmulatedLine &line);

    // Adds a plugged box; its number.
    int AddBox(const Setup &setup);
    void RemoveAll();
    void Plug(int box);
    void Unplug(int box);
    // Failures on demand.
    void SilentInformation(int box, bool silent);
    void FailReads(int box, int count);
    void EmptyReads(int box, int count);
    void OversizeReads(int box, int count);
    void RefuseOpens(int box, int count);
    // The box makes no data frames: reads wait in it.
    void StallData(int box, bool stalled);
    // The next `count` data frames the box makes never reach the reader.
    void LoseFrames(int box, int count);

    std::vector<Request> Log();
    void ClearLog();
    uint8_t Flags(int box);
    std::vector<uint8_t> Played(int box);

    // Under the clock's lock, at every step.
    void Step(int64_t now);

    std::string DevicePath(int index) override;
    int32_t Open(const std::string &path) override;
    void Close(int32_t handle) override;
    bool Read(int32_t handle, uint32_t subCommand, uint8_t *buffer, uint32_t asked,
              uint32_t &count) override;
    bool Write(int32_t handle, const uint8_t *frame, uint32_t length) override;
    bool Control(int32_t handle, uint32_t subCommand, uint32_t value) override;

private:
    struct Box {
        Setup setup;
        bool plugged = true;
        bool silent = false;
        bool dataPath = false;
        bool stalled = false;
        int failReads = 0;
        int emptyReads = 0;
        int oversizeReads = 0;
        int refuseOpens = 0;
        uint64_t aborts = 0;
        uint8_t flags = 0xF0;
        uint8_t controlB = 1;
        // The number of the played frame the box plays now.
        uint8_t sequence = 0;
        int64_t nextFrame = 0;
        std::deque<std::vector<uint8_t>> replies;
        std::deque<std::vector<uint8_t>> data;
        std::deque<uint8_t> playing;
        std::vector<uint8_t> played;
        LineEcho echo;
        // Data frames lost on the way, on demand.
        int loseFrames = 0;
    };

    // Under the clock's lock: the box of an open handle, or null.
    Box *Find(int32_t handle, int &number);
    bool Framed(const Box &box) const;
    void MakeFrame(Box &box, int64_t micros);
    void Note(int box, Kind kind, const uint8_t *bytes, uint32_t length);
    void Received(Box &box, const uint8_t *frame, uint32_t length, Kind &kind);

    DrivenClock &m_clock;
    const EmulatedLine &m_line;
    std::vector<Box> m_boxes;
    std::map<int32_t, int> m_handles;
    int32_t m_nextHandle = 1;
    std::vector<Request> m_log;
};

} // namespace voxtrel::device
