/*
 * Runs the device side of a phone-line box over a Transport. It finds and opens a box of either
 * family, then keeps worker threads that move data between the box and registered callbacks: a
 * status monitor, a player, a recorder and a device-event waiter. Each worker sleeps on its own
 * event and reads an atomic state that registration, AfterGoodStatus and the stop path change.
 * CloseLayer stops each one by storing the stop state, waking it and joining it. First-family
 * boxes use pipe transfers under the layer's locks; second-family boxes go through m_second, whose
 * read thread carries the audio, so the player and recorder are ended for them. When a status read
 * fails, the monitor closes the box, reports it and keeps reopening until it succeeds or the layer
 * stops.
 */
#include "voxtrel/device/device_layer.h"

#include <cstring>
#include <mutex>

#include "voxtrel/device/device_types.h"
#include "voxtrel/platform/clock.h"
#include "voxtrel/support/start_thread.h"

namespace voxtrel::device {

namespace {

constexpr uint8_t kCommandPipe = 0x01;
constexpr uint8_t kPlayPipe = 0x02;
constexpr uint8_t kStatusPipe = 0x81;
constexpr uint8_t kRecordPipe = 0x82;
constexpr uint32_t kTransferTimeout = 1000;
constexpr int kNoBoxRetryDelay = 400;
constexpr int kMonitorStartPause = 200;
constexpr int kReopenWait = 500;
constexpr int kIdlePause = 50;
constexpr int kRecordFailurePause = 30;
constexpr uint8_t kCommandStart = 0x03;
constexpr uint8_t kCommandRun = 0x01;
constexpr uint8_t kCommandStop = 0x04;
constexpr uint8_t kCommandOff = 0x02;

// Starts `procedure` unless its thread still runs; the flag is set before the
// thread starts so that two callers cannot both start it.
void StartUnlessRunning(platform::ThreadProcedure procedure, void *layer,
                        std::atomic<bool> &running, platform::ThreadHandle &handle)
{
    // The exchange returns the old value; true means a thread is already marked as running.
    if (running.exchange(true))
        return;
    // Joins any earlier, finished thread before its handle is reused.
    handle.Join();
    // If the start fails, the flag is cleared so a later call can try again.
    if (StartThread(procedure, layer, nullptr, &handle) != 1)
        running.store(false);
}

} // namespace

// The three locks of the layer, taken in the order player, middle, monitor
// and let go in reverse.
class DeviceLayer::AllLocks {
public:
    // Every AllLocks holder locks in the same order and unlocks in reverse, so two holders never
    // wait on each other.
    explicit AllLocks(DeviceLayer &layer) : m_layer(layer)
    {
        m_layer.m_playerLock.lock();
        m_layer.m_middleLock.lock();
        m_layer.m_monitorLock.lock();
    }
    ~AllLocks()
    {
        m_layer.m_monitorLock.unlock();
        m_layer.m_middleLock.unlock();
        m_layer.m_playerLock.unlock();
    }
    AllLocks(const AllLocks &) = delete;
    AllLocks &operator=(const AllLocks &) = delete;

private:
    DeviceLayer &m_layer;
};

DeviceLayer::DeviceLayer() = default;

DeviceLayer::~DeviceLayer()
{
    // Closes without keeping callbacks, so nothing registered outlives the layer.
    CloseLayer(false);
}

void DeviceLayer::SetTransport(Transport *transport)
{
    m_transport = transport;
    // A null transport also clears the second family's transport.
    m_second.SetTransport(transport != nullptr ? transport->SecondFamily() : nullptr);
}

int32_t DeviceLayer::DeviceType() const
{
    // A first-family box is always type 1; a second-family type comes from its model byte.
    return m_family.load() == 2 ? DeviceTypeFromModel(m_second.ModelByte()) : 1;
}

bool DeviceLayer::FramedAudio() const
{
    return m_family.load() == 2 && m_second.Framed();
}

bool DeviceLayer::WaitOrStop(int64_t milliseconds)
{
    // True when the stop signal fires within the wait or the layer is stopping; callers then
    // return.
    return m_stopSignal.Wait(milliseconds) || m_stopping.load();
}

int DeviceLayer::LocateOnce()
{
    // The second family first: the first of its boxes that opens and has the
    // serial asked for (when one was).
    m_second.SetTransport(m_transport->SecondFamily());
    for (int index = 0; index < SecondFamily::kIndexes; ++index) {
        if (m_second.OpenIndex(index, m_filter) != 1)
            continue;
        // A serial of 0 accepts any box; otherwise a box with another serial is closed and the
        // next index is tried.
        if (m_serial != 0 && m_second.Serial() != static_cast<uint32_t>(m_serial)) {
            m_second.CloseBox();
            continue;
        }
        m_secondPaused.store(false);
        m_secondRemovalPending.store(false);
        // A nonzero handle marks the layer open. SendCommand and ReadStatus send second-family
        // traffic through m_second, not through this handle.
        m_handle.store(1);
        m_handleUsable.store(true);
        m_family.store(2);
        return 0;
    }
    // Returns −1 when the transport is unusable and −2 when no box opens. Only −2 is retried by
    // LocateAndOpen.
    if (!m_transport->Available())
        return -1;
    std::vector<uint32_t> found = m_transport->Scan(kFirstFamilyVendor, kFirstFamilyProduct);
    if (found.empty())
        return -2;
    for (uint32_t uniqueId : found) {
        uint32_t handle = m_transport->Open(uniqueId);
        if (handle != 0) {
            m_handle.store(handle);
            m_handleUsable.store(true);
            m_family.store(1);
            return 0;
        }
    }
    return -2;
}

int DeviceLayer::LocateAndOpen()
{
    AllLocks locks(*this);
    int result = LocateOnce();
    bool retried = false;
    if (result == -2) {
        // One retry after 400 ms, unless the layer is being stopped first.
        if (WaitOrStop(kNoBoxRetryDelay))
            return result;
        retried = true;
        result = LocateOnce();
    }
    // A second-family box needs no start commands.
    if (result != 0 || m_family.load() == 2)
        return result;
    SendCommand(&kCommandStart, 1);
    SendCommand(&kCommandRun, 1);
    // On the retried attempt the remembered control byte is sent again, since the box may be newly
    // attached.
    if (retried) {
        uint8_t control[2] = {0x00, m_lastControl.load()};
        SendCommand(control, 2);
    }
    return 0;
}

void DeviceLayer::CloseBox()
{
    AllLocks locks(*this);
    uint32_t handle = m_handle.load();
    if (handle != 0 && m_family.load() == 1) {
        // The off command is sent only if the stop command went through.
        if (SendCommand(&kCommandStop, 1) == 0)
            SendCommand(&kCommandOff, 1);
        m_transport->Close(handle);
    } else if (m_family.load() == 2) {
        m_second.CloseBox();
    }
    // Marking the handle unusable before zeroing it makes concurrent transfers fail from this
    // point on.
    m_handleUsable.store(false);
    m_handle.store(0);
    m_family.store(0);
}

int DeviceLayer::OpenLayer(uint8_t *frame, int32_t filter, int32_t keepTrying, int32_t serial)
{
    // The default transport is chosen on the first open that has none.
    if (m_transport == nullptr)
        m_transport = &SelectTransport();
    // Clears the stop flag and events left by an earlier close, so this open's threads do not exit
    // at once.
    m_stopping.store(false);
    m_stopSignal.Reset();
    m_reopenWait.Reset();
    m_filter = filter;
    m_serial = serial;
    m_failedReads.store(0);
    m_recordFailures.store(0);
    m_playFailures.store(0);
    m_statusFlags.store(0);
    // Device events are registered once across opens, and their thread starts with them.
    if (!m_eventsRegistered && m_transport->RegisterDeviceEvents()) {
        m_eventsRegistered = true;
        StartUnlessRunning(&DeviceLayer::DeviceEventThread, this, m_deviceEventsRunning,
                           m_deviceEvents);
    }
    int result = LocateAndOpen();
    if (result == 0) {
        StartThreads();
        uint8_t first[kStatusFrameLength] = {};
        // Byte 1 of the first status frame seeds the remembered control byte, which is written
        // back after a reopen.
        if (ReadStatus(first))
            m_lastControl.store(first[1]);
        if (frame != nullptr)
            std::memcpy(frame, first, kStatusFrameLength);
        return 0;
    }
    // With keepTrying the threads start without a box; once a status consumer is set, the
    // monitor's failed read leads to its reopen loop. The result is still −3.
    if (keepTrying != 0) {
        StartThreads();
    } else if (m_eventsRegistered) {
        // Nothing is left running after an open that gave up.
        m_transport->EndDeviceEvents();
        m_deviceEvents.Join();
        m_eventsRegistered = false;
    }
    return -3;
}

void DeviceLayer::StopThread(std::atomic<int32_t> &state, platform::Event &wake,
                             platform::ThreadHandle &thread)
{
    // The stop state is stored before the wake, so the woken thread sees it.
    state.store(kStop);
    wake.Set();
    thread.Join();
}

void DeviceLayer::CloseLayer(bool reinit)
{
    m_stopping.store(true);
    m_stopSignal.Set();
    // All three threads are joined before CloseBox, so none is mid-transfer when the box closes.
    StopThread(m_statusState, m_monitorWake, m_monitor);
    StopThread(m_playState, m_playerWake, m_player);
    StopThread(m_recordState, m_recorderWake, m_recorder);
    // Events are reset so the next open's threads wait again.
    m_monitorWake.Reset();
    m_playerWake.Reset();
    m_recorderWake.Reset();
    m_reopenWait.Reset();
    if (m_transport != nullptr) {
        CloseBox();
        if (m_eventsRegistered) {
            m_transport->EndDeviceEvents();
            m_deviceEvents.Join();
            m_eventsRegistered = false;
        }
    }
    // A reinit keeps callbacks and states for ReinitLayer to restore.
    if (!reinit) {
        m_statusCallback = nullptr;
        m_statusUser = nullptr;
        m_statusState.store(0);
        m_playFill = nullptr;
        m_playNotify = nullptr;
        m_playUser = nullptr;
        m_playState.store(0);
    }
}

int DeviceLayer::ReinitLayer()
{
    // The consumers are saved across the close and reopen. The recorder then comes back paused,
    // and the status consumer is registered again so the monitor runs.
    RecordCallback recordCallback = m_recordCallback;
    RecordBlockCallback recordBlockCallback = m_recordBlockCallback;
    void *recordUser = m_recordUser;
    StatusCallback statusCallback = m_statusCallback;
    void *statusUser = m_statusUser;
    CloseLayer(true);
    int result = OpenLayer(nullptr, m_filter, 1, m_serial);
    m_recordCallback = recordCallback;
    m_recordBlockCallback = recordBlockCallback;
    m_recordUser = recordUser;
    m_recordState.store(kPaused);
    RegisterStatusConsumer(statusCallback, statusUser);
    return result;
}

bool DeviceLayer::RegisterStatusConsumer(StatusCallback callback, void *user)
{
    // Refused while closing or without a callback.
    if (m_stopping.load() || callback == nullptr)
        return false;
    m_statusCallback = callback;
    m_statusUser = user;
    // The state is set to run before the wake, so the monitor reads run after waking.
    m_statusState.store(kRun);
    m_monitorWake.Set();
    return true;
}

bool DeviceLayer::RegisterRecordConsumer(RecordCallback callback, void *user)
{
    if (m_stopping.load() || callback == nullptr)
        return false;
    m_recordCallback = callback;
    m_recordBlockCallback = nullptr;
    m_recordUser = user;
    // Recording starts paused; for a first-family box, AfterGoodStatus turns it to run after the
    // next good status frame.
    m_recordState.store(kPaused);
    return true;
}

bool DeviceLayer::RegisterRecordConsumer(RecordBlockCallback callback, void *user)
{
    if (m_stopping.load() || callback == nullptr)
        return false;
    m_recordBlockCallback = callback;
    m_recordCallback = nullptr;
    m_recordUser = user;
    m_recordState.store(kPaused);
    return true;
}

bool DeviceLayer::RegisterPlaySource(PlayFillCallback fill, PlayNotifyCallback notify,
                                     void *user)
{
    if (m_stopping.load() || fill == nullptr)
        return false;
    m_playNotify = notify;
    m_playUser = user;
    // The fill callback is stored last. FillPlay and AfterGoodStatus test it alone, so notify and
    // user are already set whenever it is seen.
    m_playFill = fill;
    m_playState.store(kPaused);
    return true;
}

void DeviceLayer::KickPlayer()
{
    // The kick counter lets PausePlayer and PlayOneBlock spot a kick that raced their pause.
    m_kicks.fetch_add(1);
    m_playState.store(kRun);
    m_playerWake.Set();
}

int DeviceLayer::SendCommand(const uint8_t *bytes, uint32_t length)
{
    // The second family takes byte A as its flags byte, which its read
    // thread sends; the write itself always succeeds.
    if (m_family.load() == 2) {
        // A second-family box takes byte 1 of the command as control A; it ignores the rest and
        // reports success.
        if (bytes != nullptr && length >= 2)
            m_second.SetControlA(bytes[1]);
        return 0;
    }
    uint32_t handle = m_handle.load();
    if (handle == 0 || !m_handleUsable.load() || bytes == nullptr || m_transport == nullptr)
        return -10;
    uint8_t buffer[64];
    // Commands longer than 64 bytes are refused with −10.
    if (length > sizeof(buffer))
        return -10;
    std::memcpy(buffer, bytes, length);
    uint32_t transferred = 0;
    uint32_t status = m_transport->Transfer(handle, kCommandPipe, buffer, length,
                                            kTransferTimeout, transferred);
    return status == kStatusSuccess ? 0 : -10;
}

int DeviceLayer::WriteControl(uint8_t controlA)
{
    // The byte is remembered even while stopping, so a later reopen sends it again.
    m_lastControl.store(controlA);
    if (m_stopping.load())
        return 0;
    uint8_t command[2] = {0x00, controlA};
    return SendCommand(command, 2);
}

void DeviceLayer::WriteControlB(uint8_t controlB)
{
    if (FramedAudio())
        m_second.SetControlB(controlB);
}

bool DeviceLayer::SendDeviceCommand(uint8_t code)
{
    if (m_family.load() != 2)
        return false;
    m_second.SendDeviceCommand(code);
    return true;
}

bool DeviceLayer::SetWatchdog(int32_t on)
{
    if (m_family.load() != 2)
        return false;
    m_second.SetWatchdog(on);
    return true;
}

void DeviceLayer::RecordBlock(const RecordedBlock &block)
{
    // Only blocks of 1 to 512 bytes are delivered.
    if (block.length > 0 && block.length <= 512)
        DeliverRecorded(block);
}

void DeviceLayer::DeliverRecorded(const RecordedBlock &block)
{
    // The block callback wins when set; each Register call clears the other form.
    RecordBlockCallback blockCallback = m_recordBlockCallback;
    RecordCallback callback = m_recordCallback;
    if (blockCallback != nullptr)
        blockCallback(block, m_recordUser);
    else if (callback != nullptr)
        callback(block.alaw, block.length, m_recordUser);
}

bool DeviceLayer::FillPlay(uint8_t *buffer, int32_t &length)
{
    PlayFillCallback fill = m_playFill.load();
    if (fill == nullptr)
        return false;
    fill(buffer, length, m_playUser);
    return true;
}

void DeviceLayer::BoxRemoved()
{
    m_secondRemovalPending.store(true);
    m_monitorWake.Set();
}

void DeviceLayer::BoxAttached()
{
    m_secondPaused.store(false);
    m_statusFlags.fetch_or(kPresentFlag);
    m_monitorWake.Set();
}

bool DeviceLayer::SecondFamilyPause()
{
    // The removal is handled once, because the exchange clears it. The consumer gets a zero frame,
    // the flags without the present bit, and a failure count of 1.
    if (m_secondRemovalPending.exchange(false)) {
        m_secondPaused.store(true);
        m_statusFlags.fetch_and(~kPresentFlag);
        uint8_t zero[kStatusFrameLength] = {};
        StatusInfo info;
        info.flags = m_statusFlags.load();
        info.failedReads = 1;
        m_statusCallback(zero, info, m_statusUser);
    }
    if (!m_secondPaused.load())
        return false;
    // Resetting and then checking again means a BoxAttached that lands in between still sets the
    // event. The monitor's Wait then is not left blocked while the box is back.
    m_monitorWake.Reset();
    if (!m_secondPaused.load())
        m_monitorWake.Set();
    return true;
}

bool DeviceLayer::ReadStatus(uint8_t *frame)
{
    // A second-family frame comes from m_second without a lock and always counts as read.
    if (m_family.load() == 2) {
        m_second.StatusFrame(frame, kStatusFrameLength);
        return true;
    }
    // A first-family status transfer runs under the monitor lock.
    std::lock_guard<platform::ClockMutex> lock(m_monitorLock);
    uint32_t transferred = 0;
    return TransferData(kStatusPipe, frame, kStatusFrameLength, transferred) == kStatusSuccess;
}

uint32_t DeviceLayer::TransferData(uint8_t pipe, uint8_t *buffer, uint32_t length,
                                   uint32_t &transferred)
{
    transferred = 0;
    uint32_t handle = m_handle.load();
    // With no usable handle, for example after a removal event, this returns not-found without
    // calling the transport.
    if (handle == 0 || !m_handleUsable.load() || m_transport == nullptr)
        return kStatusDeviceNotFound;
    return m_transport->Transfer(handle, pipe, buffer, length, kTransferTimeout, transferred);
}

bool DeviceLayer::ThreadsRunning() const
{
    return m_monitorRunning.load() || m_playerRunning.load() || m_recorderRunning.load() ||
           m_deviceEventsRunning.load();
}

void DeviceLayer::StartThreads()
{
    StartUnlessRunning(&DeviceLayer::MonitorThread, this, m_monitorRunning, m_monitor);
    // A first-family box gets all three threads.
    if (m_family.load() != 2) {
        StartUnlessRunning(&DeviceLayer::PlayerThread, this, m_playerRunning, m_player);
        StartUnlessRunning(&DeviceLayer::RecorderThread, this, m_recorderRunning, m_recorder);
        return;
    }
    // The second family's read thread moves the audio: the player and the
    // recorder of a first-family box before it end, keeping their states.
    int32_t play = m_playState.exchange(kStop);
    m_playerWake.Set();
    m_player.Join();
    m_playState.store(play);
    int32_t record = m_recordState.exchange(kStop);
    m_recorderWake.Set();
    m_recorder.Join();
    m_recordState.store(record);
}

uint32_t DeviceLayer::MonitorThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->RunMonitor();
    layer->m_monitorRunning.store(false);
    return 0;
}

uint32_t DeviceLayer::PlayerThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->RunPlayer();
    layer->m_playerRunning.store(false);
    return 0;
}

uint32_t DeviceLayer::RecorderThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->RunRecorder();
    layer->m_recorderRunning.store(false);
    return 0;
}

uint32_t DeviceLayer::DeviceEventThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->RunDeviceEvents();
    layer->m_deviceEventsRunning.store(false);
    return 0;
}

void DeviceLayer::RunDeviceEvents()
{
    for (;;) {
        DeviceEvent event = m_transport->WaitDeviceEvent();
        if (event == kDeviceEventsEnded)
            return;
        if (event == kDeviceInserted) {
            m_reopenWait.Set();
            m_monitorWake.Set();
        } else if (event == kDeviceRemoved) {
            // Every transfer fails from now on, so the monitor reports the removal.
            m_handleUsable.store(false);
        }
    }
}

void DeviceLayer::RunMonitor()
{
    // After the start pause the monitor waits for its first wake, normally a status registration,
    // before checking for a callback.
    if (WaitOrStop(kMonitorStartPause))
        return;
    m_monitorWake.Wait();
    // With no status consumer the monitor ends. Its running flag clears, so a later open can start
    // it again.
    if (m_statusCallback == nullptr)
        return;
    while (!m_stopping.load()) {
        // The wait passes while the event stays set; SecondFamilyPause resets it to park the loop
        // until a box is attached.
        m_monitorWake.Wait();
        int32_t state = m_statusState.load();
        if (state == kStop)
            return;
        if (state != kRun) {
            WaitOrStop(kIdlePause);
            continue;
        }
        if (m_family.load() == 2 && SecondFamilyPause())
            continue;
        uint8_t frame[kStatusFrameLength] = {};
        // A good read also counts as failed once the recorder has failed kRecordFailuresAsRemoval
        // times, so the box is treated as removed.
        bool success = ReadStatus(frame) && m_recordFailures.load() < kRecordFailuresAsRemoval;
        if (success) {
            m_failedReads.store(0);
            std::memcpy(m_lastFrame, frame, sizeof(frame));
            // The play and record states are updated before the consumer sees the frame.
            AfterGoodStatus();
            StatusInfo info;
            info.flags = m_statusFlags.load();
            m_statusCallback(frame, info, m_statusUser);
            continue;
        }
        // A failed reopen, or a stop, ends the monitor thread.
        if (m_stopping.load() || !ReopenAfterFailure())
            return;
    }
}

void DeviceLayer::AfterGoodStatus()
{
    // Second-family audio states are moved by that family's own thread.
    if (m_family.load() != 1)
        return;
    if (m_playFill != nullptr) {
        int32_t play = m_playState.load();
        // With a source set, a stopped player is set running and woken; any state other than run
        // or paused is paused.
        if (play == kStop) {
            m_playState.store(kRun);
            m_playerWake.Set();
        } else if (play != kRun && play != kPaused) {
            PausePlayer();
        }
    }
    int32_t record = m_recordState.load();
    // A paused recorder is resumed, a stopped one is woken so it can return, and a pause-now
    // becomes paused.
    if (record == kPaused) {
        m_recordState.store(kRun);
        m_recorderWake.Set();
    } else if (record == kStop) {
        m_recorderWake.Set();
    } else if (record == kPauseNow) {
        m_recordState.store(kPaused);
    }
}

bool DeviceLayer::ReopenAfterFailure()
{
    // The failure is counted, the present flag is cleared and the box is closed. The consumer then
    // gets the last good frame with the count, and the count is reset.
    m_failedReads.fetch_add(1);
    m_statusFlags.fetch_and(~kPresentFlag);
    CloseBox();
    StatusInfo info;
    info.flags = m_statusFlags.load();
    info.failedReads = m_failedReads.load();
    m_statusCallback(m_lastFrame, info, m_statusUser);
    m_failedReads.store(0);
    for (;;) {
        if (m_stopping.load())
            return false;
        // An insert event can end this wait early, but WaitOrStop below still waits its full time,
        // so each attempt waits 500 to 1000 ms.
        if (m_reopenWait.Wait(kReopenWait))
            m_reopenWait.Reset();
        if (WaitOrStop(kReopenWait))
            return false;
        if (LocateAndOpen() == 0)
            break;
    }
    // Record failures are cleared so the next good status read is not counted as failed again.
    m_recordFailures.store(0);
    StartThreads();
    // The box starts with its own control byte: ours goes to it again.
    WriteControl(m_lastControl.load());
    // The present flag is set only after the box is reopened, the threads are started and the
    // control byte is resent.
    m_statusFlags.fetch_or(kPresentFlag);
    return true;
}

void DeviceLayer::PausePlayer()
{
    // A kick between the reset and the state change keeps the player running.
    uint32_t kicks = m_kicks.load();
    // The event is reset before the state store; the kick check below then undoes a pause that
    // raced a kick.
    m_playerWake.Reset();
    m_playState.store(kPaused);
    if (m_kicks.load() != kicks) {
        m_playState.store(kRun);
        m_playerWake.Set();
    }
}

void DeviceLayer::PlayOneBlock()
{
    // Kicks are counted before the fill, so a kick during a refused fill restarts the player.
    uint32_t kicks = m_kicks.load();
    uint8_t block[kPlayBlock] = {};
    int32_t length = kPlayBlock;
    // The fill may shorten the length. Zero, a negative value or more than kPlayBlock ends the
    // stream: notify (0, 1) and pause.
    m_playFill.load()(block, length, m_playUser);
    if (length <= 0 || length > kPlayBlock) {
        if (m_playNotify != nullptr)
            m_playNotify(m_playUser, 0, 1);
        m_playerWake.Reset();
        m_playState.store(kPaused);
        if (m_kicks.load() != kicks)
            KickPlayer();
        return;
    }
    uint32_t status = kStatusDeviceNotFound;
    uint32_t transferred = 0;
    {
        std::lock_guard<platform::ClockMutex> lock(m_playerLock);
        // Retries while a transfer succeeds but moves no bytes, up to kPlayAttempts times.
        for (int attempt = 0; attempt < kPlayAttempts; ++attempt) {
            status = TransferData(kPlayPipe, block, static_cast<uint32_t>(length), transferred);
            if (status != kStatusSuccess || transferred != 0)
                break;
        }
    }
    // A block the box refused every time counts as failed, not as sent.
    if (status != kStatusSuccess || transferred == 0) {
        int32_t failures = m_playFailures.load();
        // The failure count stops at kMaximumFailures.
        if (failures < kMaximumFailures)
            m_playFailures.store(failures + 1);
        m_playerWake.Reset();
        m_playState.store(kPaused);
        if (m_playNotify != nullptr)
            m_playNotify(m_playUser, 0, -1);
        return;
    }
    // A sent block resets the failure count.
    m_playFailures.store(0);
}

void DeviceLayer::RunPlayer()
{
    // Waits for the first wake, then ends at once if no source was registered.
    m_playerWake.Wait();
    if (m_playFill == nullptr)
        return;
    while (!m_stopping.load()) {
        m_playerWake.Wait();
        switch (m_playState.load()) {
        case kRun:
            PlayOneBlock();
            break;
        case kPaused:
        case kPauseAsked:
        case kPauseNow:
            // Every pause-like state settles to paused, with the wake event reset, before the idle
            // pause.
            PausePlayer();
            WaitOrStop(kIdlePause);
            break;
        case kStop:
            return;
        default:
            WaitOrStop(kIdlePause);
            break;
        }
    }
}

void DeviceLayer::RunRecorder()
{
    // Waits for the first wake before reading any state.
    m_recorderWake.Wait();
    while (!m_stopping.load()) {
        m_recorderWake.Wait();
        int32_t state = m_recordState.load();
        if (state == kStop)
            return;
        if (state != kRun) {
            WaitOrStop(kIdlePause);
            continue;
        }
        uint8_t block[kRecordBlock] = {};
        uint32_t transferred = 0;
        uint32_t status = TransferData(kRecordPipe, block, kRecordBlock, transferred);
        // A successful read that moves bytes resets the failure count.
        if (status == kStatusSuccess && transferred > 0) {
            m_recordFailures.store(0);
            // A count above the bytes asked is the box's error: the block is dropped.
            if (transferred <= kRecordBlock)
                DeliverRecorded({block, nullptr, nullptr, static_cast<int32_t>(transferred)});
            continue;
        }
        int32_t failures = m_recordFailures.load();
        // Below the limit, a failure waits 30 ms and resets the wake. The compare-exchange then
        // pauses only a recorder that is still running, leaving stop untouched, and
        // AfterGoodStatus resumes it after the next good status.
        if (failures < kMaximumFailures) {
            m_recordFailures.store(failures + 1);
            if (WaitOrStop(kRecordFailurePause))
                return;
            m_recorderWake.Reset();
            int32_t running = kRun;
            m_recordState.compare_exchange_strong(running, kPaused);
        }
    }
}

} // namespace voxtrel::device
