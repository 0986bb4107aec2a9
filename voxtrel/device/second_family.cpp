/*
 * Drives one box of the second family through a FramedTransport. OpenIndex opens a device, a read
 * and a write handle on the box's path, trades an information request and a flags frame for
 * replies, checks the serial's model code against the filter, and starts one read thread. That
 * thread reads data frames, keeps the status byte, hands recorded samples to the host through the
 * echo path, and answers each read with play frames from the host and with flags or byte-B frames
 * when callers changed them. Reads that fail or come back empty abort and reset the data pipe and,
 * after repeats, close and reopen the box.
 */
#include "voxtrel/device/second_family.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/platform/clock.h"
#include "voxtrel/support/start_thread.h"

namespace voxtrel::device {

namespace {

// Pipe numbers sent with abort and reset; each equals the sub-command of the reads or writes on
// that pipe.
constexpr uint32_t kReplyPipe = 5;
constexpr uint32_t kDataPipe = 6;
constexpr uint32_t kWritePipe = 7;
// Time-out value that RunOpeningSequence sets on all three handles.
constexpr uint32_t kTimeOut = 2000;
constexpr uint32_t kReplyLength = 8;
constexpr uint8_t kInformationRequest[7] = {0x05, 0x05, 0x00, 0x05, 0x05, 0x05, 0x05};
constexpr uint8_t kFlagsKind = 0x01;
constexpr uint8_t kByteBKind = 0x07;
constexpr uint8_t kCommandRun = 1;
constexpr uint8_t kCommandRingOff = 3;
constexpr uint8_t kCommandWatchdogOn = 4;
constexpr uint8_t kCommandWatchdogOff = 5;
constexpr uint8_t kSilence = 0x55;
// Unframed boxes: the play budget is capped at 124 samples, and one play frame carries at most 62
// samples.
constexpr int32_t kPlayBudget = 124;
constexpr int32_t kPlayLimit = 62;
// The idle count saturates at 100, so it equals 10 only once in each stretch of reads with nothing
// to play.
constexpr int32_t kIdleCommandsRead = 10;
constexpr int32_t kIdleLimit = 100;
constexpr int32_t kControlResendReads = 125;
constexpr int64_t kStartWait = 1000;
constexpr int64_t kThreadStartPause = 500;
constexpr int64_t kStatusWait = 32;
constexpr int64_t kFailurePause = 100;
constexpr uint8_t kPolarityModel = 122;
// Bits of the last flags sent that decide whether a played frame can come back as echo.
constexpr uint8_t kSeizedFlagOff = 0x10;
constexpr uint8_t kToTelephoneFlag = 0x04;
constexpr uint8_t kRingFlags = 0x60;

// The model codes (top 12 bits of the serial word) that a filter's device
// type names; 0 for the types a filter cannot name.
uint32_t ModelCodeOfType(uint32_t type)
{
    // The low 16 bits of a filter name the wanted type and the high 16 bits the refused type.
    // Example: type 22 gives code 18 and type 33 gives code 35.
    if (type >= 21 && type <= 24)
        return type - 4;
    if (type >= 31 && type <= 34)
        return type + 2;
    return 0;
}

} // namespace

SecondFamily::SecondFamily(SecondFamilyHost &host) : m_host(host)
{
}

SecondFamily::~SecondFamily()
{
    // Stops and joins the read thread before the members it uses are destroyed.
    CloseBox();
}

uint8_t SecondFamily::FlagsFromControlA(uint8_t a)
{
    // Each bit of A sets one flag bit, some of them inverted. Example: A 0x00 gives 0x71 and A
    // 0xFF gives 0x8E.
    uint8_t flags = 0;
    flags |= (a & 0x03) != 0 ? 0x08 : 0;
    flags |= (a & 0x04) == 0 ? 0x60 : 0;
    flags |= (a & 0x08) != 0 ? 0x80 : 0;
    flags |= (a & 0x10) != 0 ? 0x02 : 0;
    flags |= (a & 0x20) != 0 ? 0x04 : 0;
    flags |= (a & 0x40) == 0 ? 0x10 : 0;
    flags |= (a & 0x80) == 0 ? 0x01 : 0;
    return flags;
}

bool SecondFamily::WaitOrStop(int64_t milliseconds)
{
    // Returns true when the pacing wait reports true or stop is set. CloseBox does both before it
    // joins, so the read thread leaves its pauses at once.
    return m_pacing.Wait(milliseconds) || m_stop.load();
}

bool SecondFamily::Firmware1516() const
{
    uint8_t firmware = m_firmware.load();
    return firmware == 15 || firmware == 16;
}

void SecondFamily::SetControlA(uint8_t controlA)
{
    m_flags.store(FlagsFromControlA(controlA));
}

int SecondFamily::OpenIndex(int index, int32_t filter)
{
    // -2 covers a missing transport, an index out of range, an empty path and a failed open; -1
    // comes only after the handles were opened, and they are closed again.
    if (m_transport == nullptr || index < 0 || index >= kIndexes)
        return -2;
    std::string path = m_transport->DevicePath(index);
    if (path.empty())
        return -2;
    int32_t handle = m_transport->Open(path);
    if (handle < 0)
        return -2;
    m_index = index;
    m_filter = filter;
    m_path = path;
    m_deviceHandle.store(handle);
    // Every open starts from flags 0xF0 and byte B 1; Reopen puts the callers' values back
    // afterwards.
    m_flags.store(0xF0);
    m_lastFlagsSent = 0;
    m_controlB.store(1);
    m_lastBSent = 1;
    m_watchdog.store(1);
    if (RunOpeningSequence(filter) == 1)
        return 1;
    CloseHandles();
    return -1;
}

bool SecondFamily::ReadReply(uint8_t *reply)
{
    uint32_t count = 0;
    int32_t device = m_deviceHandle.load();
    // Any failure, or a count outside 1 to 8, aborts and resets the reply pipe so the next read
    // starts clean.
    if (!m_transport->Read(device, FramedTransport::kReadReply, reply, kReplyLength, count) ||
        count == 0 || count > kReplyLength) {
        m_transport->Control(device, FramedTransport::kAbortPipe, kReplyPipe);
        m_transport->Control(device, FramedTransport::kResetPipe, kReplyPipe);
        return false;
    }
    m_reply.Set();
    // A reply of 7 or more bytes framed by 0xAA, 0x05 and, at index 6, 0x55 carries the model byte
    // and firmware. Any other reply of 5 or more bytes carries the identity, big-endian in bytes 1
    // to 4. Example: AA 12 34 56 78 gives 0x12345678.
    bool information = count >= 7 && reply[0] == 0xAA && reply[1] == 0x05 && reply[6] == 0x55;
    if (information) {
        m_modelByte.store(reply[2]);
        m_firmware.store(reply[3]);
    } else if (count >= 5) {
        m_identity.store((uint32_t{reply[1]} << 24) | (uint32_t{reply[2]} << 16) |
                         (uint32_t{reply[3]} << 8) | reply[4]);
        m_serial.store(m_identity.load());
    }
    return true;
}

int SecondFamily::RunOpeningSequence(int32_t filter)
{
    FramedTransport &transport = *m_transport;
    int32_t device = m_deviceHandle.load();
    // Cleared first, so nothing learned from a box opened before counts for this one.
    m_framed.store(false);
    m_identity.store(0);
    m_modelByte.store(kModelBeforeInformation);
    // The data path is off while the read and write handles are opened, then on again before the
    // time-outs are set on all three handles.
    transport.Control(device, FramedTransport::kDataPath, 0);
    m_readHandle.store(transport.Open(m_path));
    m_writeHandle.store(transport.Open(m_path));
    transport.Control(device, FramedTransport::kDataPath, 1);
    for (int32_t handle : {device, m_readHandle.load(), m_writeHandle.load()})
        transport.Control(handle, FramedTransport::kTimeOuts, kTimeOut);

    uint8_t reply[kReplyLength] = {};
    if (!WriteFrame(kInformationRequest, sizeof(kInformationRequest)) || !ReadReply(reply))
        return -1;
    // The first reply must start with 0xAA. The second reply, to the flags frame, is the one that
    // normally sets the identity and serial.
    if (reply[0] != 0xAA)
        return -1;
    // The first flags frame goes whatever was sent before.
    m_lastFlagsSent = m_flags.load();
    SendControlFrame(kFlagsKind, m_lastFlagsSent);
    if (!ReadReply(reply))
        return -1;

    // The model code is the top 12 bits of the serial. Example: serial 0x02300000 gives code 35, a
    // framed box.
    uint32_t code = m_serial.load() >> 20;
    uint32_t wanted = ModelCodeOfType(static_cast<uint32_t>(filter) & 0xFFFF);
    uint32_t refused = ModelCodeOfType(static_cast<uint32_t>(filter) >> 16);
    if ((wanted != 0 && code != wanted) || (refused != 0 && code == refused))
        return -1;
    // Framed boxes are exactly the codes that types 31 to 34 name.
    m_framed.store(code >= 33 && code <= 36);

    SendDeviceCommand(kCommandRingOff);
    // When Reopen calls this from the read thread, the thread is already running, so the stale
    // data frames are only drained.
    if (m_threadRunning.load()) {
        Flush();
    } else {
        m_stop.store(false);
        // Reset before the start, so the wait below lasts until the thread sets it after its first
        // pause, or 1 s at most; its result is not checked.
        m_reply.Reset();
        m_threadRunning.store(true);
        if (StartThread(&SecondFamily::ReadThread, this, nullptr, &m_thread) != 1) {
            m_threadRunning.store(false);
            transport.Control(device, FramedTransport::kDataPath, 0);
            return -1;
        }
        m_reply.Wait(kStartWait);
    }
    // Lets RunReads leave its idle polling.
    m_running.store(true);
    transport.Control(device, FramedTransport::kDataPath, 1);
    return 1;
}

bool SecondFamily::WriteFrame(const uint8_t *frame, uint32_t length)
{
    if (length == 0)
        return true;
    // Two attempts. Each uses the write handle when it is open, else the device handle; a failure
    // aborts and resets the write pipe, then pauses 100 ms.
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            // Writers take turns; the pause after a failed attempt holds no lock.
            std::lock_guard<std::mutex> lock(m_writeLock);
            int32_t handle =
                m_writeHandle.load() >= 0 ? m_writeHandle.load() : m_deviceHandle.load();
            if (m_transport->Write(handle, frame, length))
                return true;
            m_transport->Control(handle, FramedTransport::kAbortPipe, kWritePipe);
            m_transport->Control(handle, FramedTransport::kResetPipe, kWritePipe);
        }
        platform::SleepMilliseconds(kFailurePause);
    }
    return false;
}

void SecondFamily::SendControlFrame(uint8_t kind, uint8_t value)
{
    const uint8_t detail = 1;
    bool withSum = Firmware1516();
    // Example: kind 1, value 0x71. Firmware 14 sends 02 01 71 01; firmware 15 sends 03 01 71 01
    // 73, where the last byte is the byte sum.
    uint8_t frame[5] = {static_cast<uint8_t>(withSum ? 0x03 : 0x02), kind, value, detail,
                        static_cast<uint8_t>(value + detail + kind)};
    WriteFrame(frame, withSum ? 5 : 4);
}

void SecondFamily::SendDeviceCommand(uint8_t code)
{
    // Nothing is sent once the device handle is closed.
    if (m_deviceHandle.load() < 0)
        return;
    const uint8_t frame[4] = {0x02, 0x03, code, 0x55};
    WriteFrame(frame, sizeof(frame));
}

void SecondFamily::SetWatchdog(int32_t on)
{
    // Flush reads this to choose its opening command.
    m_watchdog.store(on);
    SendDeviceCommand(on != 0 ? kCommandWatchdogOn : kCommandWatchdogOff);
}

void SecondFamily::CloseHandles()
{
    for (std::atomic<int32_t> *handle : {&m_readHandle, &m_writeHandle, &m_deviceHandle}) {
        // exchange sets -1 first, so each handle value is closed by at most one caller.
        int32_t value = handle->exchange(-1);
        if (value >= 0)
            m_transport->Close(value);
    }
}

void SecondFamily::CloseBox()
{
    if (m_transport == nullptr)
        return;
    m_stop.store(true);
    bool ran = m_threadRunning.load();
    if (ran) {
        // While the thread runs, the run and watchdog-off commands go out twice, 50 ms apart,
        // before the reads are ended.
        for (int round = 0; round < 2; ++round) {
            SendDeviceCommand(kCommandRun);
            SendDeviceCommand(kCommandWatchdogOff);
            platform::SleepMilliseconds(50);
        }
    }
    // A read waiting in the box ends when its pipe is aborted.
    int32_t reader = m_readHandle.load();
    if (reader >= 0)
        m_transport->Control(reader, FramedTransport::kAbortPipe, kDataPipe);
    // Wakes any pause in the read thread; together with m_stop it makes RunReads return, so Join
    // can finish.
    m_pacing.Set();
    m_thread.Join();
    m_threadRunning.store(false);
    if (ran) {
        SendDeviceCommand(kCommandRun);
        SendDeviceCommand(kCommandWatchdogOff);
    }
    bool wasOpen = m_deviceHandle.load() >= 0;
    CloseHandles();
    if (wasOpen)
        platform::SleepMilliseconds(kFailurePause);
    m_running.store(false);
    // Reset so that the waits of a later open are not cut short.
    m_pacing.Reset();
}

uint8_t SecondFamily::TranslatedStatus() const
{
    uint8_t status = m_status.load();
    // Model 122 reports one of four values. Example: status 0x03 gives 0x01, 0x01 gives 0x08, 0x02
    // gives 0x10 and 0x00 gives 0x20.
    if (m_modelByte.load() == kPolarityModel) {
        if ((status & 0x03) == 0x03)
            return 0x01;
        if ((status & 0x01) != 0)
            return 0x08;
        return (status & 0x02) != 0 ? 0x10 : 0x20;
    }
    // Other models swap bits 0 and 1 and keep bit 2. Example: 0x05 gives 0x06.
    uint8_t frame = (status & 0x01) != 0 ? 0x02 : 0;
    frame |= (status & 0x02) != 0 ? 0x01 : 0;
    frame |= status & 0x04;
    return frame;
}

void SecondFamily::StatusFrame(uint8_t *frame, int32_t length)
{
    m_frameArrived.Wait(kStatusWait);
    std::memset(frame, 0, static_cast<size_t>(length));
    frame[0] = TranslatedStatus();
    uint32_t identity = m_identity.load();
    // Bytes 3 to 6 hold the identity, big-endian; a frame shorter than 7 bytes gets only the
    // leading bytes.
    for (int byte = 0; byte < 4 && 3 + byte < length; ++byte)
        frame[3 + byte] = static_cast<uint8_t>(identity >> (24 - 8 * byte));
}

uint32_t SecondFamily::ReadThread(void *self)
{
    // Entry point for StartThread; the context pointer is the family.
    static_cast<SecondFamily *>(self)->RunReads();
    return 0;
}

void SecondFamily::Flush()
{
    uint8_t command = kCommandRun;
    // With the watchdog set, firmware 15-16 gets watchdog-on and other firmware watchdog-off;
    // without it, run.
    if (m_watchdog.load() != 0)
        command = Firmware1516() ? kCommandWatchdogOn : kCommandWatchdogOff;
    SendDeviceCommand(command);
    uint8_t frame[kDataFrame];
    // Two data frames are read and discarded, 20 ms apart.
    for (int round = 0; round < 2; ++round) {
        uint32_t count = 0;
        m_transport->Read(m_readHandle.load(), FramedTransport::kReadData, frame, kDataFrame,
                          count);
        if (WaitOrStop(20))
            return;
    }
}

void SecondFamily::RunReads()
{
    // Two 500 ms pauses, with m_reply set between them; RunOpeningSequence waits on that event.
    if (WaitOrStop(kThreadStartPause))
        return;
    m_reply.Set();
    if (WaitOrStop(kThreadStartPause))
        return;
    m_playBudget = kPlayBudget;
    Flush();
    while (!m_stop.load()) {
        // Until an open completes, polls every 500 ms.
        if (!m_running.load()) {
            if (WaitOrStop(500))
                return;
            continue;
        }
        uint8_t frame[kDataFrame] = {};
        uint32_t count = 0;
        int32_t reader = m_readHandle.load();
        bool called = m_transport->Read(reader, FramedTransport::kReadData, frame, kDataFrame,
                                        count);
        if (m_stop.load())
            return;
        if (called && count > 0 && count <= kDataFrame) {
            // One good frame clears both failure counts.
            m_failedCalls = 0;
            m_emptyReads = 0;
            HandleData(frame, count);
            continue;
        }
        if (called && count > kDataFrame)
            continue; // a count above the frame asked is refused whole
        // Any failed or empty read refills the budget and aborts and resets the data pipe.
        m_playBudget = kPlayBudget;
        m_transport->Control(reader, FramedTransport::kAbortPipe, kDataPipe);
        m_transport->Control(reader, FramedTransport::kResetPipe, kDataPipe);
        bool reopened = true;
        if (!called) {
            ++m_failedCalls;
            if (WaitOrStop(kFailurePause))
                return;
            // Three failed calls in a row reopen with 5 attempts 1000 ms apart; a third empty read
            // in a row reopens with 2 attempts 500 ms apart.
            if (m_failedCalls >= 3)
                reopened = Reopen(5, 1000);
        } else {
            ++m_emptyReads;
            if (m_emptyReads > 2)
                reopened = Reopen(2, 500);
            if (WaitOrStop(kFailurePause))
                return;
        }
        // False only when the family is being closed.
        if (!reopened)
            return;
    }
}

void SecondFamily::HandleData(const uint8_t *frame, uint32_t count)
{
    int32_t received = 0;
    if (count >= 3) {
        m_status.store(frame[0]);
        bool framed = m_framed.load();
        // Layout: status in byte 0, samples from byte 2, and on framed boxes a sequence byte last.
        // Example: 64 bytes give 61 samples (framed) or 62 (unframed), both clamped to 60.
        received = static_cast<int32_t>(count) - 2 - (framed ? 1 : 0);
        received = std::clamp(received, 0, kSamplesPerFrame);
        uint8_t samples[kSamplesPerFrame];
        std::memcpy(samples, frame + 2, static_cast<size_t>(received));
        int16_t linearReceived[kSamplesPerFrame];
        AlawBufferToLinear(samples, received, linearReceived);
        int16_t linearAfterEcho[kSamplesPerFrame];
        // The host gets the samples both before and after the echo path, so the copy is taken
        // first.
        std::memcpy(linearAfterEcho, linearReceived, sizeof(linearReceived));
        if (framed) {
            m_lastSequenceHeard = frame[count - 1];
            EchoPath(linearAfterEcho, received, m_lastSequenceHeard);
        }
        if (received > 0)
            m_host.RecordBlock({samples, linearReceived, linearAfterEcho, received});
    }
    // Set even for frames shorter than 3 bytes, which then lead to Play(0).
    m_frameArrived.Set();
    Play(received);
}

void SecondFamily::Play(int32_t received)
{
    bool framed = m_framed.load();
    // A framed box gets two frames when the last sequence it returned equals the last one sent,
    // else one.
    int frames = framed && m_lastSequenceHeard == m_lastSequenceSent ? 2 : 1;
    bool played = false;
    for (int round = 0; round < frames; ++round) {
        uint8_t frame[kDataFrame];
        std::memset(frame, kSilence, sizeof(frame));
        int32_t asked = kSamplesPerFrame;
        if (!framed) {
            // Example: budget 124, received 60. The budget stays at 124, 62 are asked, and a full
            // fill leaves 62; the next 60 received raise it to 122.
            m_playBudget = std::min(m_playBudget + received, kPlayBudget);
            asked = received > kPlayLimit || m_playBudget > 61 ? kPlayLimit : received;
        }
        int32_t filled = asked;
        // Without a play source the asked count is sent as it stands; the frame is prefilled with
        // silence.
        if (!m_host.FillPlay(frame + 2, filled))
            filled = asked;
        filled = std::clamp(filled, 0, asked);
        if (!framed)
            m_playBudget = std::max(m_playBudget - filled, 0);
        if (filled == 0) {
            m_idleReads = std::min(m_idleReads + 1, kIdleLimit);
            if (!Firmware1516() && m_idleReads == kIdleCommandsRead) {
                SendDeviceCommand(kCommandRun);
                SendDeviceCommand(kCommandWatchdogOff);
            }
            continue;
        }
        played = true;
        m_idleReads = 0;
        if (!framed) {
            // Unframed frame: count, 0x04, then the samples, filled+2 bytes long.
            frame[0] = static_cast<uint8_t>(filled);
            frame[1] = 0x04;
            WriteFrame(frame, static_cast<uint32_t>(filled) + 2);
            continue;
        }
        // Sequences run from 1 to 255 and skip 0.
        m_lastSequenceSent = m_lastSequenceSent == 255 ? 1 : m_lastSequenceSent + 1;
        // Framed frames are 63 bytes with 61 in byte 0 whatever was filled; unfilled samples stay
        // silence.
        frame[0] = 61;
        frame[1] = 0x04;
        frame[62] = m_lastSequenceSent;
        WriteFrame(frame, 63);
        uint8_t flags = m_lastFlagsSent;
        // Stored for echo when the seized-off flag is clear, or when the to-telephone flag is set
        // with no ring flags. The check uses the flags last sent.
        bool echoes = (flags & kSeizedFlagOff) == 0 ||
                      ((flags & kToTelephoneFlag) != 0 && (flags & kRingFlags) == 0);
        if (echoes)
            m_echoPath.StorePlayed(frame + 2, m_lastSequenceSent);
    }
    SendControlFrames(played);
}

void SecondFamily::SendControlFrames(bool played)
{
    ++m_readsSinceControl;
    // Firmware 15-16 also resends after kControlResendReads reads with no play. One counter,
    // cleared only when flags are sent, times both resends.
    bool resend = Firmware1516() && !played;
    uint8_t controlB = m_controlB.load();
    if (m_framed.load()) {
        // Byte B goes to framed boxes only.
        if (controlB != m_lastBSent || (resend && m_readsSinceControl >= kControlResendReads)) {
            SendControlFrame(kByteBKind, controlB);
            m_lastBSent = controlB;
        }
    }
    uint8_t flags = m_flags.load();
    if (flags != m_lastFlagsSent || (resend && m_readsSinceControl > kControlResendReads - 1)) {
        SendControlFrame(kFlagsKind, flags);
        m_lastFlagsSent = flags;
        m_readsSinceControl = 0;
    }
}

void SecondFamily::EchoPath(int16_t *linear, int32_t length, uint8_t sequence)
{
    // FillGap runs with the frame's sequence before the cancelling.
    m_echoPath.FillGap(sequence);
    RecordGainMeter *meter = m_gainMeter;
    // Measures only with a meter set, and only when the echo switch is on or the meter is enabled.
    const bool measure = meter != nullptr && (m_echoPath.EchoSwitch() || meter->IsEnabled());
    // Its peaks as the box recorded them, then the signal the record path gets.
    if (measure)
        meter->Process(linear, length, true);
    m_echoPath.Cancel(linear, length, sequence);
    if (measure)
        meter->Process(linear, length, false);
}

bool SecondFamily::Reopen(int attempts, int64_t waitMilliseconds)
{
    CloseHandles();
    m_running.store(false);
    if (WaitOrStop(kFailurePause))
        return false;
    // The box starts again from the flags and byte B of an open; ours follow
    // as soon as it runs, since they differ from what was sent last.
    uint8_t flags = m_flags.load();
    uint8_t controlB = m_controlB.load();
    int failures = 0;
    bool removed = false;
    // Retries until an open succeeds or stop is set; `attempts` only decides when BoxRemoved is
    // reported.
    for (;;) {
        if (WaitOrStop(waitMilliseconds))
            return false;
        if (OpenIndex(m_index, m_filter) == 1) {
            m_flags.store(flags);
            m_controlB.store(controlB);
            break;
        }
        // After `attempts` failed opens, status and identity are cleared and BoxRemoved is sent
        // once; BoxAttached follows only a success that came after it.
        if (++failures == attempts && !removed) {
            m_status.store(0);
            m_identity.store(0);
            m_host.BoxRemoved();
            removed = true;
        }
    }
    // Cleared so the next failures count from zero.
    m_failedCalls = 0;
    m_emptyReads = 0;
    if (removed)
        m_host.BoxAttached();
    return true;
}

} // namespace voxtrel::device
