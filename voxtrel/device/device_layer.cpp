#include "voxtrel/device/device_layer.h"

#include <cstring>

#include "voxtrel/support/start_thread.h"

namespace voxtrel::device {

namespace {

constexpr uint8_t kCommandPipe = 0x01;
constexpr uint8_t kStatusPipe = 0x81;
constexpr uint8_t kRecordPipe = 0x82;
constexpr uint32_t kTransferTimeout = 1000;
constexpr uint32_t kRecordBlock = 96;
constexpr int kNoBoxRetryDelay = 400;

} // namespace

DeviceLayer::DeviceLayer() = default;

DeviceLayer::~DeviceLayer()
{
    CloseLayer(false);
}

bool DeviceLayer::WaitOrStop(int64_t milliseconds)
{
    return m_stopSignal.Wait(milliseconds) || m_stopping.load();
}

int DeviceLayer::LocateOnce()
{
    // The second family is tried first; its device interface has no
    // counterpart on this system, so none is ever found.
    if (!m_transport->Available())
        return -1;
    std::vector<uint32_t> found = m_transport->Scan(kFirstFamilyVendor, kFirstFamilyProduct);
    for (uint32_t uniqueId : found) {
        uint32_t handle = m_transport->Open(uniqueId);
        if (handle != 0) {
            m_handle.store(handle);
            m_family.store(1);
            return 0;
        }
    }
    return -2;
}

int DeviceLayer::LocateAndOpen()
{
    std::scoped_lock locks(m_playerLock, m_middleLock, m_monitorLock);
    int result = LocateOnce();
    bool retried = false;
    if (result == -2 && !WaitOrStop(kNoBoxRetryDelay)) {
        retried = true;
        result = LocateOnce();
    }
    if (result != 0)
        return result;
    const uint8_t start = 0x03;
    const uint8_t run = 0x01;
    SendCommand(&start, 1);
    SendCommand(&run, 1);
    if (retried) {
        uint8_t control[2] = {0x00, m_lastControl.load()};
        SendCommand(control, 2);
    }
    return 0;
}

void DeviceLayer::CloseBox()
{
    std::scoped_lock locks(m_playerLock, m_middleLock, m_monitorLock);
    uint32_t handle = m_handle.load();
    if (handle != 0 && m_family.load() == 1) {
        const uint8_t stop = 0x04;
        const uint8_t off = 0x02;
        if (SendCommand(&stop, 1) == 0)
            SendCommand(&off, 1);
        m_transport->Close(handle);
    }
    m_handle.store(0);
    m_family.store(0);
}

int DeviceLayer::OpenLayer(uint8_t *frame, int32_t filter, int32_t keepTrying, int32_t serial)
{
    if (m_transport == nullptr)
        m_transport = &SelectTransport();
    m_stopping.store(false);
    m_stopSignal.Reset();
    m_filter = filter;
    m_serial = serial;
    m_failedReads.store(0);
    m_recordFailures.store(0);
    m_statusFlags.store(0);
    int result = LocateAndOpen();
    if (result == 0) {
        StartThreads();
        uint8_t first[kStatusFrameLength] = {};
        if (ReadStatus(first))
            m_lastControl.store(first[1]);
        if (frame != nullptr)
            std::memcpy(frame, first, kStatusFrameLength);
        return 0;
    }
    if (keepTrying != 0)
        StartThreads();
    return -3;
}

void DeviceLayer::StopThread(std::atomic<int32_t> &state, platform::Event &wake,
                             platform::ThreadHandle &thread)
{
    state.store(kStop);
    wake.Set();
    thread.Join();
}

void DeviceLayer::CloseLayer(bool reinit)
{
    m_stopping.store(true);
    m_stopSignal.Set();
    StopThread(m_statusState, m_monitorWake, m_monitor);
    StopThread(m_playState, m_playerWake, m_player);
    StopThread(m_recordState, m_recorderWake, m_recorder);
    m_monitorWake.Reset();
    m_playerWake.Reset();
    m_recorderWake.Reset();
    if (m_transport != nullptr)
        CloseBox();
    if (!reinit) {
        m_statusCallback = nullptr;
        m_statusUser = nullptr;
        m_statusState.store(0);
        m_playSourceRegistered = false;
        m_playState.store(0);
    }
}

int DeviceLayer::ReinitLayer()
{
    RecordCallback recordCallback = m_recordCallback;
    void *recordUser = m_recordUser;
    StatusCallback statusCallback = m_statusCallback;
    void *statusUser = m_statusUser;
    CloseLayer(true);
    int result = OpenLayer(nullptr, m_filter, 1, m_serial);
    m_recordCallback = recordCallback;
    m_recordUser = recordUser;
    m_recordState.store(kPaused);
    RegisterStatusConsumer(statusCallback, statusUser);
    return result;
}

bool DeviceLayer::RegisterStatusConsumer(StatusCallback callback, void *user)
{
    if (m_stopping.load() || callback == nullptr)
        return false;
    m_statusCallback = callback;
    m_statusUser = user;
    m_statusState.store(kRun);
    m_monitorWake.Set();
    return true;
}

bool DeviceLayer::RegisterRecordConsumer(RecordCallback callback, void *user)
{
    if (m_stopping.load() || callback == nullptr)
        return false;
    m_recordCallback = callback;
    m_recordUser = user;
    m_recordState.store(kPaused);
    return true;
}

int DeviceLayer::SendCommand(const uint8_t *bytes, uint32_t length)
{
    uint32_t handle = m_handle.load();
    if (handle == 0 || bytes == nullptr || m_transport == nullptr)
        return -10;
    uint8_t buffer[64];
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
    m_lastControl.store(controlA);
    if (m_stopping.load())
        return -10;
    uint8_t command[2] = {0x00, controlA};
    return SendCommand(command, 2);
}

bool DeviceLayer::ReadStatus(uint8_t *frame)
{
    std::lock_guard<std::mutex> lock(m_monitorLock);
    uint32_t handle = m_handle.load();
    if (handle == 0 || m_transport == nullptr)
        return false;
    uint32_t transferred = 0;
    uint32_t status = m_transport->Transfer(handle, kStatusPipe, frame, kStatusFrameLength,
                                            kTransferTimeout, transferred);
    return status == kStatusSuccess;
}

bool DeviceLayer::ThreadsRunning() const
{
    return m_monitorRunning.load() || m_playerRunning.load() || m_recorderRunning.load();
}

void DeviceLayer::StartThreads()
{
    if (!m_monitor.Valid())
        StartThread(&DeviceLayer::MonitorThread, this, nullptr, &m_monitor);
    if (m_family.load() != 2) {
        if (!m_player.Valid())
            StartThread(&DeviceLayer::PlayerThread, this, nullptr, &m_player);
        if (!m_recorder.Valid())
            StartThread(&DeviceLayer::RecorderThread, this, nullptr, &m_recorder);
    }
}

uint32_t DeviceLayer::MonitorThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->m_monitorRunning.store(true);
    layer->RunMonitor();
    layer->m_monitorRunning.store(false);
    return 0;
}

uint32_t DeviceLayer::PlayerThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->m_playerRunning.store(true);
    layer->RunPlayer();
    layer->m_playerRunning.store(false);
    return 0;
}

uint32_t DeviceLayer::RecorderThread(void *self)
{
    auto *layer = static_cast<DeviceLayer *>(self);
    layer->m_recorderRunning.store(true);
    layer->RunRecorder();
    layer->m_recorderRunning.store(false);
    return 0;
}

void DeviceLayer::RunMonitor()
{
    if (WaitOrStop(200))
        return;
    m_monitorWake.Wait();
    if (m_statusCallback == nullptr)
        return;
    while (!m_stopping.load()) {
        m_monitorWake.Wait();
        if (m_statusState.load() == kStop)
            return;
        if (m_statusState.load() != kRun) {
            WaitOrStop(50);
            continue;
        }
        uint8_t frame[kStatusFrameLength] = {};
        bool success = ReadStatus(frame) && m_recordFailures.load() < 30;
        StatusInfo info;
        if (success) {
            m_failedReads.store(0);
            std::memcpy(m_lastFrame, frame, sizeof(frame));
            if (m_recordState.load() == kPaused) {
                m_recordState.store(kRun);
                m_recorderWake.Set();
            }
            info.flags = m_statusFlags.load();
            info.failedReads = 0;
            m_statusCallback(frame, info, m_statusUser);
            continue;
        }
        if (m_stopping.load())
            return;
        m_failedReads.fetch_add(1);
        m_statusFlags.fetch_and(~kPresentFlag);
        CloseBox();
        info.flags = m_statusFlags.load();
        info.failedReads = m_failedReads.load();
        m_statusCallback(m_lastFrame, info, m_statusUser);
        m_failedReads.store(0);
        for (;;) {
            if (m_stopping.load() || WaitOrStop(500) || WaitOrStop(500))
                return;
            if (LocateAndOpen() == 0)
                break;
        }
        m_recordFailures.store(0);
        StartThreads();
        m_statusFlags.fetch_or(kPresentFlag);
    }
}

void DeviceLayer::RunPlayer()
{
    m_playerWake.Wait();
    // Play data comes from a registered play source only; without one the
    // player has nothing to do and leaves, as on the box itself.
    if (!m_playSourceRegistered)
        return;
    while (!m_stopping.load() && m_playState.load() != kStop)
        WaitOrStop(50);
}

void DeviceLayer::RunRecorder()
{
    m_recorderWake.Wait();
    while (!m_stopping.load()) {
        int32_t state = m_recordState.load();
        if (state == kStop)
            return;
        if (state != kRun) {
            WaitOrStop(50);
            continue;
        }
        uint8_t block[kRecordBlock + 32] = {};
        uint32_t transferred = 0;
        uint32_t handle = m_handle.load();
        uint32_t status = handle == 0 ? kStatusDeviceNotFound
                                      : m_transport->Transfer(handle, kRecordPipe, block,
                                                              kRecordBlock, kTransferTimeout,
                                                              transferred);
        if (status == kStatusSuccess && transferred > 0) {
            m_recordFailures.store(0);
            if (transferred <= kRecordBlock && m_recordCallback != nullptr)
                m_recordCallback(block, static_cast<int32_t>(transferred), m_recordUser);
            continue;
        }
        if (m_recordFailures.load() < 201) {
            m_recordFailures.fetch_add(1);
            if (WaitOrStop(30))
                return;
            m_recordState.store(kPaused);
        }
    }
}

} // namespace voxtrel::device
