/*
 * Emulates the second-family boxes behind the framed transport, sharing the line and driven clock
 * with the first-family box. Tests add boxes and arm failure counters; the program opens a box by
 * its path, writes frames and control requests, and reads replies and data frames. Every public
 * method works inside the clock's Change, so boxes, handles and the request log are touched only
 * under the clock's lock. Writes go through Received, which sorts the frame, updates the box and
 * queues any reply. Step makes data frames at each clock step, and Read waits on the clock until
 * its queue has something, the box goes away or the pipe is aborted.
 */
#include "voxtrel/device/emulator/emulated_framed_bus.h"

#include <algorithm>
#include <cstring>

namespace voxtrel::device {

namespace {

// A read waits at most this many milliseconds of clock for a reply or a data frame.
constexpr int64_t kReadTimeOut = 2000;
// Past this many queued data frames the oldest are dropped, so a reader that falls behind loses
// the oldest frames first.
constexpr size_t kQueuedFrames = 16;
constexpr size_t kQueuedReplies = 4;
// The 63-byte play frame is refused once this many 61-byte units are buffered.
constexpr size_t kPlayingFrames = 4;
// An oversize read reports this many bytes more than were asked, though it copies no more than
// asked.
constexpr uint32_t kOversize = 8;
// At 8 samples per millisecond, 60 samples span one 7.5 ms frame.
constexpr int kSamples = 60;
// Boxes with this model byte map the line status through the ring-or-polarity branch of MakeFrame
// instead of the bit mapping.
constexpr uint8_t kPolarityModel = 122;
// DevicePath appends the box's index in m_boxes to this prefix, and Open parses that index back
// out.
constexpr const char *kPathPrefix = "emulated-framed:";

} // namespace

EmulatedFramedBus::EmulatedFramedBus(DrivenClock &clock, const EmulatedLine &line)
    : m_clock(clock), m_line(line)
{
}

// The new box starts plugged. Its index is the number every per-box call takes, and it stays valid
// until RemoveAll.
int EmulatedFramedBus::AddBox(const Setup &setup)
{
    int number = 0;
    m_clock.Change([&] {
        Box box;
        box.setup = setup;
        m_boxes.push_back(box);
        number = static_cast<int>(m_boxes.size()) - 1;
    });
    return number;
}

// Clearing the handles with the boxes makes every open handle unknown to Find, so later reads,
// writes and controls on it fail.
void EmulatedFramedBus::RemoveAll()
{
    m_clock.Change([this] {
        m_boxes.clear();
        m_handles.clear();
    });
}

void EmulatedFramedBus::Plug(int box)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).plugged = true; });
}

// The box keeps its number, but its queued frames and replies go and every handle on it is closed.
// Plug makes it reachable again only through a new Open.
void EmulatedFramedBus::Unplug(int box)
{
    m_clock.Change([&] {
        Box &unplugged = m_boxes.at(static_cast<size_t>(box));
        unplugged.plugged = false;
        unplugged.data.clear();
        unplugged.replies.clear();
        std::erase_if(m_handles, [box](const auto &entry) { return entry.second == box; });
    });
}

void EmulatedFramedBus::SilentInformation(int box, bool silent)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).silent = silent; });
}

// Each of these setters replaces the remaining count rather than adding to it; a count of zero
// disarms the failure.
void EmulatedFramedBus::FailReads(int box, int count)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).failReads = count; });
}

void EmulatedFramedBus::EmptyReads(int box, int count)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).emptyReads = count; });
}

void EmulatedFramedBus::OversizeReads(int box, int count)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).oversizeReads = count; });
}

void EmulatedFramedBus::RefuseOpens(int box, int count)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).refuseOpens = count; });
}

void EmulatedFramedBus::LoseFrames(int box, int count)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).loseFrames = count; });
}

void EmulatedFramedBus::StallData(int box, bool stalled)
{
    m_clock.Change([&] { m_boxes.at(static_cast<size_t>(box)).stalled = stalled; });
}

// The copy is taken under the lock, so the caller can inspect it while the clock keeps running.
std::vector<EmulatedFramedBus::Request> EmulatedFramedBus::Log()
{
    std::vector<Request> log;
    m_clock.Change([&] { log = m_log; });
    return log;
}

void EmulatedFramedBus::ClearLog()
{
    m_clock.Change([this] { m_log.clear(); });
}

uint8_t EmulatedFramedBus::Flags(int box)
{
    uint8_t flags = 0;
    m_clock.Change([&] { flags = m_boxes.at(static_cast<size_t>(box)).flags; });
    return flags;
}

std::vector<uint8_t> EmulatedFramedBus::Played(int box)
{
    std::vector<uint8_t> played;
    m_clock.Change([&] { played = m_boxes.at(static_cast<size_t>(box)).played; });
    return played;
}

// Boxes whose serial has its top 12 bits between 33 and 36 use frames with a trailing sequence
// byte; for example, serial 0x02100000 gives 33.
bool EmulatedFramedBus::Framed(const Box &box) const
{
    uint32_t code = box.setup.serial >> 20;
    return code >= 33 && code <= 36;
}

// Uses the Locked clock read because every caller already runs inside Change.
void EmulatedFramedBus::Note(int box, Kind kind, const uint8_t *bytes, uint32_t length)
{
    m_log.push_back({m_clock.NowMillisecondsLocked(), box, kind,
                     std::vector<uint8_t>(bytes, bytes + length)});
}

// The number is set from the handle even when the box turns out to be unplugged and null is
// returned.
EmulatedFramedBus::Box *EmulatedFramedBus::Find(int32_t handle, int &number)
{
    auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return nullptr;
    number = found->second;
    Box &box = m_boxes.at(static_cast<size_t>(number));
    return box.plugged ? &box : nullptr;
}

// micros is the time the frame was due; its samples cover the 7.5 ms before it. For example,
// micros 15000 reads status at 15 ms and samples 60 to 119.
void EmulatedFramedBus::MakeFrame(Box &box, int64_t micros)
{
    int64_t now = micros / 1000;
    uint8_t line = m_line.Status(now);
    uint8_t status = 0;
    // Traced through the branches: a line of 0x10 gives 0x02, 0x00 gives 0x01, 0x20 gives 0, and
    // any line with 0x01 set gives 0x03.
    if (box.setup.modelByte == kPolarityModel) {
        // Ring, or the line's polarity; no signal at all reads as neither.
        if ((line & 0x01) != 0)
            status = 0x03;
        else if ((line & 0x20) == 0)
            status = (line & 0x10) != 0 ? 0x02 : 0x01;
    } else {
        // Swaps the two low bits and passes 0x04 through; for example, a line of 0x02 gives 0x01,
        // and 0x05 gives 0x06.
        status = static_cast<uint8_t>(((line & 0x02) != 0 ? 0x01 : 0) |
                                      ((line & 0x01) != 0 ? 0x02 : 0) | (line & 0x04));
    }
    std::vector<uint8_t> frame(2 + kSamples, 0);
    frame[0] = status;
    // The default flags of 0xF0 leave the box unseized until a flags frame clears bit 0x10.
    bool seized = (box.flags & 0x10) == 0;
    int64_t first = (micros - kFrameMicroseconds) * 8 / 1000;
    m_line.Samples(first, kSamples, seized, frame.data() + 2);
    // The box plays one frame while it records one; framed boxes echo its number.
    size_t unit = static_cast<size_t>(Framed(box) ? kSamples + 1 : kSamples);
    // Framed boxes drain only whole 61-byte units of 60 samples plus a sequence byte, playing
    // nothing while less than a unit is queued. Others take up to 60 bytes, even a partial frame.
    size_t drained = std::min(box.playing.size(), unit);
    if (Framed(box) && drained < unit)
        drained = 0;
    if (drained > 0) {
        uint8_t played[kSamples + 1];
        std::copy(box.playing.begin(), box.playing.begin() + static_cast<long>(drained), played);
        // Only sample bytes feed the echo, never the sequence byte, and only while seized.
        if (seized)
            box.echo.Played(first, played, std::min(static_cast<int>(drained), kSamples));
        if (Framed(box))
            box.sequence = played[kSamples];
        box.playing.erase(box.playing.begin(), box.playing.begin() + static_cast<long>(drained));
    }
    // The echo response comes from the script in force at now, so a later Echo entry takes effect
    // from the next frame.
    box.echo.AddTo(m_line.EchoAt(now), first, kSamples, frame.data() + 2);
    if (Framed(box))
        frame.push_back(box.sequence);
    // A lost frame has already consumed its played audio and sequence number, so the reader sees a
    // gap rather than a delay.
    if (box.loseFrames > 0) {
        --box.loseFrames;
        return;
    }
    box.data.push_back(std::move(frame));
    while (box.data.size() > kQueuedFrames)
        box.data.pop_front();
}

// A box that is unplugged, not open, without its data path or stalled gets nextFrame set to 10 ms
// past now. No backlog builds up while idle, and its first frame comes at the next step. Otherwise
// every frame due is made: with nextFrame at 20000 and now at 30, frames at 20000 and 27500 are
// made, and nextFrame ends at 35000.
void EmulatedFramedBus::Step(int64_t now)
{
    bool reading = !m_handles.empty();
    for (size_t index = 0; index < m_boxes.size(); ++index) {
        Box &box = m_boxes[index];
        bool open = reading && std::any_of(m_handles.begin(), m_handles.end(),
                                           [index](const auto &entry) {
                                               return entry.second == static_cast<int>(index);
                                           });
        if (!box.plugged || !open || !box.dataPath || box.stalled) {
            box.nextFrame = (now + 10) * 1000;
            continue;
        }
        while (box.nextFrame <= now * 1000) {
            box.nextFrame += kFrameMicroseconds;
            MakeFrame(box, box.nextFrame - kFrameMicroseconds);
        }
    }
}

// The index counts only plugged boxes, and an index past them gives an empty path. With box 0
// unplugged and box 1 plugged, index 0 gives the prefix plus 1.
std::string EmulatedFramedBus::DevicePath(int index)
{
    std::string path;
    m_clock.Change([&] {
        int seen = 0;
        for (size_t box = 0; box < m_boxes.size() && path.empty(); ++box) {
            if (m_boxes[box].plugged && seen++ == index)
                path = kPathPrefix + std::to_string(box);
        }
    });
    return path;
}

// Returns -1 for a foreign path, an unknown or unplugged box, or a refused open, which uses up one
// refusal. Handles are never reused, and one box may have several. Clearing replies keeps a new
// handle from reading replies meant for an earlier one.
int32_t EmulatedFramedBus::Open(const std::string &path)
{
    int32_t handle = -1;
    m_clock.Change([&] {
        if (path.rfind(kPathPrefix, 0) != 0)
            return;
        size_t number = std::stoul(path.substr(std::strlen(kPathPrefix)));
        if (number >= m_boxes.size() || !m_boxes[number].plugged)
            return;
        Box &box = m_boxes[number];
        if (box.refuseOpens > 0) {
            --box.refuseOpens;
            return;
        }
        handle = m_nextHandle++;
        m_handles[handle] = static_cast<int>(number);
        box.replies.clear();
    });
    return handle;
}

void EmulatedFramedBus::Close(int32_t handle)
{
    m_clock.Change([&] { m_handles.erase(handle); });
}

// The first phase, under the lock, fails at once for an unknown handle or an armed read failure
// and notes the abort count. The wait then ends with false if the box goes away or an abort pipe
// control arrives. An empty read returns true with count 0 and leaves the frame queued. An
// oversize read copies at most asked but reports asked plus 8. Only replies are logged.
bool EmulatedFramedBus::Read(int32_t handle, uint32_t subCommand, uint8_t *buffer,
                             uint32_t asked, uint32_t &count)
{
    count = 0;
    bool called = false;
    bool wait = false;
    uint64_t aborts = 0;
    m_clock.Change([&] {
        int number = 0;
        Box *box = Find(handle, number);
        if (box == nullptr)
            return;
        called = true;
        if (subCommand == kReadData && box->failReads > 0) {
            --box->failReads;
            called = false;
            return;
        }
        aborts = box->aborts;
        wait = true;
    });
    if (!wait)
        return called;
    bool result = true;
    m_clock.WaitUntil(
        m_clock.NowMilliseconds() + kReadTimeOut,
        [&] {
            int number = 0;
            Box *box = Find(handle, number);
            if (box == nullptr || box->aborts != aborts)
                return true;
            return subCommand == kReadReply ? !box->replies.empty() : !box->data.empty();
        },
        [&] {
            int number = 0;
            Box *box = Find(handle, number);
            if (box == nullptr || box->aborts != aborts) {
                result = false;
                return;
            }
            auto &queue = subCommand == kReadReply ? box->replies : box->data;
            if (subCommand == kReadData && box->emptyReads > 0) {
                --box->emptyReads;
                return;
            }
            const std::vector<uint8_t> &front = queue.front();
            uint32_t length = std::min<uint32_t>(asked, static_cast<uint32_t>(front.size()));
            std::memcpy(buffer, front.data(), length);
            count = length;
            if (subCommand == kReadData && box->oversizeReads > 0) {
                --box->oversizeReads;
                count = asked + kOversize;
            }
            if (subCommand == kReadReply)
                Note(number, Kind::Reply, front.data(), length);
            queue.pop_front();
        });
    return result;
}

// Checks run in order, so the 63-byte play frame is matched before the general play form. An
// information request is answered unless silent. A flags frame stores byte 2 and answers with the
// serial high byte first: serial 0x02100005 gives 5A 02 10 00 05 00 00 00. A command frame is only
// logged. The 63-byte play frame records 60 samples as played but queues 61 bytes, its last being
// the sequence byte.
void EmulatedFramedBus::Received(Box &box, const uint8_t *frame, uint32_t length, Kind &kind)
{
    static const uint8_t information[7] = {0x05, 0x05, 0x00, 0x05, 0x05, 0x05, 0x05};
    if (length == 7 && std::memcmp(frame, information, 7) == 0) {
        kind = Kind::Information;
        if (!box.silent)
            box.replies.push_back({0xAA, 0x05, box.setup.modelByte, box.setup.firmware, 0, 0,
                                   0x55, 0});
    } else if (length >= 4 && (frame[0] == 0x02 || frame[0] == 0x03) && frame[1] == 0x01) {
        kind = Kind::Flags;
        box.flags = frame[2];
        uint32_t serial = box.setup.serial;
        box.replies.push_back({0x5A, static_cast<uint8_t>(serial >> 24),
                               static_cast<uint8_t>(serial >> 16),
                               static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial),
                               0, 0, 0});
    } else if (length >= 4 && (frame[0] == 0x02 || frame[0] == 0x03) && frame[1] == 0x07) {
        kind = Kind::ByteB;
        box.controlB = frame[2];
    } else if (length == 4 && frame[0] == 0x02 && frame[1] == 0x03 && frame[3] == 0x55) {
        kind = Kind::Command;
    } else if (length >= 3 && frame[1] == 0x04 && frame[0] == 61 && length == 63) {
        kind = Kind::Play;
        box.played.insert(box.played.end(), frame + 2, frame + 62);
        // A full play buffer refuses the frame: it is never played.
        if (box.playing.size() < kPlayingFrames * (kSamples + 1))
            box.playing.insert(box.playing.end(), frame + 2, frame + 63);
    } else if (length >= 3 && frame[1] == 0x04 && frame[0] + 2u == length) {
        kind = Kind::Play;
        box.played.insert(box.played.end(), frame + 2, frame + length);
        box.playing.insert(box.playing.end(), frame + 2, frame + length);
    }
    // Only the newest four replies are kept.
    while (box.replies.size() > kQueuedReplies)
        box.replies.pop_front();
}

// Every accepted write is logged, unrecognised frames as OtherFrame. False comes only from a null
// frame or a handle without a plugged box.
bool EmulatedFramedBus::Write(int32_t handle, const uint8_t *frame, uint32_t length)
{
    bool written = false;
    m_clock.Change([&] {
        int number = 0;
        Box *box = Find(handle, number);
        if (box == nullptr || frame == nullptr)
            return;
        Kind kind = Kind::OtherFrame;
        Received(*box, frame, length, kind);
        Note(number, kind, frame, length);
        written = true;
    });
    return written;
}

// Logs the sub-command and value cut to one byte each, and returns true for any sub-command on a
// live handle. Bumping aborts ends every read waiting on this box.
bool EmulatedFramedBus::Control(int32_t handle, uint32_t subCommand, uint32_t value)
{
    bool done = false;
    m_clock.Change([&] {
        int number = 0;
        Box *box = Find(handle, number);
        if (box == nullptr)
            return;
        const uint8_t request[2] = {static_cast<uint8_t>(subCommand), static_cast<uint8_t>(value)};
        Note(number, Kind::Control, request, 2);
        if (subCommand == kDataPath)
            box->dataPath = value != 0;
        if (subCommand == kAbortPipe)
            ++box->aborts;
        if (subCommand == kResetPipe && value == kReadReply)
            box->replies.clear();
        done = true;
    });
    return done;
}

} // namespace voxtrel::device
