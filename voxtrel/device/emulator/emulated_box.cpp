/*
 * Emulates the USB box for tests on the driven clock. Every member reads or edits state inside the
 * clock's Change or WaitUntil, so host and library threads never touch it outside the clock's
 * lock. Step, run as a step listener every 10 ms, records a step of line audio plus the echo of
 * earlier play and drains up to a step of play bytes toward the line or telephone as control byte
 * A routes them. Transfer maps pipe 0x01 to commands, 0x81 to status, 0x82 to record and 0x02 to
 * play, while counters set by the test inject stalls, refusals and short, empty or oversize reads.
 */
#include "voxtrel/device/emulator/emulated_box.h"

#include <algorithm>
#include <cstring>

namespace voxtrel::device {

namespace {

constexpr uint32_t kUniqueId = 0x0001;
constexpr uint32_t kTakenId = 0x0002;
// Copied into status replies of at least 7 bytes, at offsets 3 to 6.
constexpr uint8_t kIdentity[4] = {0x56, 0x58, 0x01, 0x02};
constexpr uint32_t kShortRead = 20;
constexpr uint32_t kOversize = 16;
// Control-byte bits: play goes nowhere without the play-path bit, to the line with the seized bit,
// to the telephone with the to-telephone bit, or to both.
constexpr uint8_t kPlayPathBit = 0x01;
constexpr uint8_t kToTelephoneBit = 0x20;
constexpr uint8_t kSeizedBit = 0x40;
constexpr int64_t kStepMilliseconds = DrivenClock::kStepMilliseconds;

} // namespace

// The listener is keyed by this and removed in the destructor, so the clock never steps a
// destroyed box.
EmulatedBox::EmulatedBox(DrivenClock &clock) : m_clock(clock)
{
    m_clock.AddStepListener(this, [this](int64_t now) { Step(now); });
}

EmulatedBox::~EmulatedBox()
{
    m_clock.RemoveStepListener(this);
}

void EmulatedBox::Script(const std::function<void(EmulatedLine &)> &change)
{
    m_clock.Change([&] { change(m_line); });
}

void EmulatedBox::ResetLine()
{
    m_clock.Change([this] { m_line = EmulatedLine(); });
}

void EmulatedBox::Remember(DeviceEvent event)
{
    if (m_eventsRegistered)
        m_events.push_back(event);
}

void EmulatedBox::Plug()
{
    m_clock.Change([this] {
        if (m_plugged)
            return;
        m_plugged = true;
        Remember(kDeviceInserted);
    });
}

// Clearing the handle ends every transfer waiting on it with device-not-found, because their
// conditions check the handle and Change grants them.
void EmulatedBox::Unplug()
{
    m_clock.Change([this] {
        if (!m_plugged)
            return;
        m_plugged = false;
        m_openHandle = 0;
        m_record.clear();
        m_play.clear();
        Remember(kDeviceRemoved);
    });
}

// Even plain reads go through Change so they happen under the clock's lock.
bool EmulatedBox::Plugged()
{
    bool plugged = false;
    m_clock.Change([&] { plugged = m_plugged; });
    return plugged;
}

void EmulatedBox::SetUsbAvailable(bool available)
{
    m_clock.Change([&] { m_usbAvailable = available; });
}

void EmulatedBox::SetOtherBoxTaken(bool taken)
{
    m_clock.Change([&] { m_otherBoxTaken = taken; });
}

void EmulatedBox::StallPipe(uint8_t pipe)
{
    m_clock.Change([&] { m_stalledPipe = pipe; });
}

void EmulatedBox::ShortReads(int count)
{
    m_clock.Change([&] { m_shortReads = count; });
}

void EmulatedBox::EmptyReads(int count)
{
    m_clock.Change([&] { m_emptyReads = count; });
}

void EmulatedBox::OversizeReads(int count)
{
    m_clock.Change([&] { m_oversizeReads = count; });
}

void EmulatedBox::RefusePlay(int count)
{
    m_clock.Change([&] { m_playRefusals = count; });
}

uint8_t EmulatedBox::ControlA()
{
    uint8_t value = 0;
    m_clock.Change([&] { value = m_controlA; });
    return value;
}

int EmulatedBox::OpenCount()
{
    int value = 0;
    m_clock.Change([&] { value = m_openCount; });
    return value;
}

std::vector<EmulatedBox::Command> EmulatedBox::Commands()
{
    std::vector<Command> value;
    m_clock.Change([&] { value = m_commands; });
    return value;
}

std::vector<int64_t> EmulatedBox::ScanTimes()
{
    std::vector<int64_t> value;
    m_clock.Change([&] { value = m_scanTimes; });
    return value;
}

std::vector<uint8_t> EmulatedBox::PlayReceived()
{
    std::vector<uint8_t> value;
    m_clock.Change([&] { value = m_playReceived; });
    return value;
}

std::vector<EmulatedBox::Played> EmulatedBox::PlayLog()
{
    std::vector<Played> value;
    m_clock.Change([&] { value = m_playLog; });
    return value;
}

std::array<int64_t, 4> EmulatedBox::PlayedBytes()
{
    std::array<int64_t, 4> value{};
    m_clock.Change([&] { value = m_playedBytes; });
    return value;
}

void EmulatedBox::ClearLogs()
{
    m_clock.Change([this] {
        m_commands.clear();
        m_scanTimes.clear();
        m_playReceived.clear();
        m_playLog.clear();
        m_playedBytes = {};
    });
}

// m_step counts every step, open or not, and status replies are paced by it.
void EmulatedBox::Step(int64_t now)
{
    ++m_step;
    m_framed.Step(now);
    if (m_openHandle == 0)
        return;
    m_status = m_line.Status(now);
    uint8_t recorded[EmulatedLine::kStepBytes];
    m_line.Record(now, m_controlA, recorded);
    // At 8 samples per millisecond the step that just ended starts at sample (now - 10) * 8, e.g.
    // 160 at 30 ms; the echo of earlier play is added from there.
    int64_t firstSample = (now - kStepMilliseconds) * 8;
    m_echo.AddTo(m_line.EchoAt(now), firstSample, EmulatedLine::kStepBytes, recorded);
    m_record.insert(m_record.end(), recorded, recorded + sizeof(recorded));
    // The record buffer keeps only its newest kRecordCapacity bytes.
    while (m_record.size() > kRecordCapacity)
        m_record.pop_front();

    int count = static_cast<int>(std::min<size_t>(m_play.size(), EmulatedLine::kStepBytes));
    if (count == 0)
        return;
    // destination indexes m_playedBytes, so its combined flags must stay below 4.
    int destination = kNowhere;
    if ((m_controlA & kPlayPathBit) != 0) {
        destination |= (m_controlA & kSeizedBit) != 0 ? kLine : 0;
        destination |= (m_controlA & kToTelephoneBit) != 0 ? kTelephone : 0;
    }
    if ((destination & kLine) != 0) {
        // Played over the next step, the line sends it back from then on.
        uint8_t played[EmulatedLine::kStepBytes];
        std::copy(m_play.begin(), m_play.begin() + count, played);
        // Line-bound bytes enter the echo at sample now * 8, the start of the next step.
        m_echo.Played(now * 8, played, count);
    }
    m_play.erase(m_play.begin(), m_play.begin() + count);
    m_playedBytes[static_cast<size_t>(destination)] += count;
    m_playLog.push_back({now, destination, count});
}

bool EmulatedBox::Available()
{
    bool value = false;
    m_clock.Change([&] { value = m_usbAvailable; });
    return value;
}

// Every scan is logged with its time, even when nothing is found; the taken box is listed before
// this one.
std::vector<uint32_t> EmulatedBox::Scan(uint16_t vendor, uint16_t product)
{
    std::vector<uint32_t> found;
    m_clock.Change([&] {
        m_scanTimes.push_back(m_clock.NowMillisecondsLocked());
        if (!m_usbAvailable || vendor != kFirstFamilyVendor || product != kFirstFamilyProduct)
            return;
        if (m_otherBoxTaken)
            found.push_back(kTakenId);
        if (m_plugged)
            found.push_back(kUniqueId);
    });
    return found;
}

// Handles grow from m_nextHandle, so a handle from an earlier open never matches again; setting
// m_statusServed makes the first status read wait for the next step.
uint32_t EmulatedBox::Open(uint32_t uniqueId)
{
    uint32_t handle = 0;
    m_clock.Change([&] {
        if (!m_plugged || uniqueId != kUniqueId || m_openHandle != 0)
            return;
        m_openHandle = m_nextHandle++;
        ++m_openCount;
        m_statusServed = m_step;
        m_record.clear();
        m_play.clear();
        handle = m_openHandle;
    });
    return handle;
}

void EmulatedBox::Close(uint32_t handle)
{
    m_clock.Change([&] {
        if (handle == m_openHandle)
            m_openHandle = 0;
    });
}

// One status reply per step: the wait ends once a step passes after the last served one, unless
// pipe 0x81 is stalled, in which case the deadline gives timed-out. The reply is zero-filled, with
// the status in byte 0 and control A in byte 1.
uint32_t EmulatedBox::Status(uint32_t handle, uint8_t *buffer, uint32_t length,
                             int64_t deadline, uint32_t &transferred)
{
    uint32_t result = kStatusTimedOut;
    m_clock.WaitUntil(
        deadline,
        [&] {
            return m_openHandle != handle ||
                   (m_stalledPipe != 0x81 && m_step > m_statusServed);
        },
        [&] {
            if (m_openHandle != handle) {
                result = kStatusDeviceNotFound;
                return;
            }
            m_statusServed = m_step;
            std::memset(buffer, 0, length);
            buffer[0] = m_status;
            if (length > 1)
                buffer[1] = m_controlA;
            if (length >= 7)
                std::memcpy(buffer + 3, kIdentity, sizeof(kIdentity));
            transferred = length;
            result = kStatusSuccess;
        });
    return result;
}

uint32_t EmulatedBox::Record(uint32_t handle, uint8_t *buffer, uint32_t length,
                             int64_t deadline, uint32_t &transferred)
{
    uint32_t result = kStatusTimedOut;
    m_clock.WaitUntil(
        deadline,
        [&] { return m_openHandle != handle || (m_stalledPipe != 0x82 && !m_record.empty()); },
        [&] {
            if (m_openHandle != handle) {
                result = kStatusDeviceNotFound;
                return;
            }
            result = kStatusSuccess;
            // An empty read succeeds with 0 transferred, as Transfer already zeroed it.
            if (m_emptyReads > 0) {
                --m_emptyReads;
                return;
            }
            uint32_t count = std::min<uint32_t>(length, static_cast<uint32_t>(m_record.size()));
            if (m_shortReads > 0) {
                --m_shortReads;
                count = std::min(count, kShortRead);
            }
            std::copy(m_record.begin(), m_record.begin() + count, buffer);
            m_record.erase(m_record.begin(), m_record.begin() + count);
            transferred = count;
            // An oversize read reports 16 bytes more than asked for while copying only count
            // bytes.
            if (m_oversizeReads > 0) {
                --m_oversizeReads;
                transferred = length + kOversize;
            }
        });
    return result;
}

uint32_t EmulatedBox::Play(uint32_t handle, const uint8_t *buffer, uint32_t length,
                           int64_t deadline, uint32_t &transferred)
{
    uint32_t result = kStatusTimedOut;
    // A refused play returns success with 0 transferred and drops the data without waiting.
    bool refused = false;
    m_clock.Change([&] {
        if (m_openHandle == handle && m_playRefusals > 0) {
            --m_playRefusals;
            refused = true;
        }
    });
    if (refused)
        return kStatusSuccess;
    m_clock.WaitUntil(
        deadline,
        [&] {
            // The whole buffer must fit beside what is queued; a buffer larger than kPlayCapacity
            // never fits and ends timed out or device-not-found.
            return m_openHandle != handle ||
                   (m_stalledPipe != 0x02 && m_play.size() + length <= kPlayCapacity);
        },
        [&] {
            if (m_openHandle != handle) {
                result = kStatusDeviceNotFound;
                return;
            }
            m_play.insert(m_play.end(), buffer, buffer + length);
            m_playReceived.insert(m_playReceived.end(), buffer, buffer + length);
            transferred = length;
            result = kStatusSuccess;
        });
    return result;
}

uint32_t EmulatedBox::Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                               uint32_t timeoutMilliseconds, uint32_t &transferred)
{
    transferred = 0;
    if (handle == 0 || buffer == nullptr)
        return kStatusDeviceNotFound;
    // The timeout is counted on the driven clock, so it passes only as steps are taken.
    int64_t deadline = m_clock.NowMilliseconds() + timeoutMilliseconds;
    switch (pipe) {
    case 0x01: {
        uint32_t result = kStatusTimedOut;
        m_clock.WaitUntil(
            deadline, [&] { return m_openHandle != handle || m_stalledPipe != 0x01; },
            [&] {
                if (m_openHandle != handle) {
                    result = kStatusDeviceNotFound;
                    return;
                }
                m_commands.push_back({m_clock.NowMillisecondsLocked(),
                                      std::vector<uint8_t>(buffer, buffer + length)});
                // Only a two-byte command starting with 0x00 sets control A; every command is
                // logged.
                if (length == 2 && buffer[0] == 0x00)
                    m_controlA = buffer[1];
                transferred = length;
                result = kStatusSuccess;
            });
        return result;
    }
    case 0x81:
        return Status(handle, buffer, length, deadline, transferred);
    case 0x82:
        return Record(handle, buffer, length, deadline, transferred);
    case 0x02:
        return Play(handle, buffer, length, deadline, transferred);
    default:
        return kStatusFailed;
    }
}

// Earlier queued events and the end flag are dropped; only events after this call are kept.
bool EmulatedBox::RegisterDeviceEvents()
{
    m_clock.Change([this] {
        m_eventsRegistered = true;
        m_eventsEnded = false;
        m_events.clear();
    });
    return true;
}

DeviceEvent EmulatedBox::WaitDeviceEvent()
{
    DeviceEvent event = kDeviceEventsEnded;
    m_clock.WaitUntil(
        -1, [this] { return m_eventsEnded || !m_events.empty(); },
        [&] {
            // An ended queue returns kDeviceEventsEnded even if events still wait.
            if (m_eventsEnded)
                return;
            event = m_events.front();
            m_events.pop_front();
        });
    return event;
}

// Through Change this wakes a thread blocked in WaitDeviceEvent; later plug events are no longer
// kept.
void EmulatedBox::EndDeviceEvents()
{
    m_clock.Change([this] {
        m_eventsEnded = true;
        m_eventsRegistered = false;
    });
}

} // namespace voxtrel::device
