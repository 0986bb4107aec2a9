#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "voxtrel/api/voxtrel.h"
#include "voxtrel/codecs/acm_converter.h"

namespace voxtrel::audio {

// Posted to record-buffer windows with every block: wParam the byte count, lParam the data,
// valid only while the post function runs.
inline constexpr uint32_t WM_TV_RECBUF = 0x0400 + 703;

// Hands every recorded block to the caller: to the record-buffer windows and the two record
// callbacks, in the record data format the caller chose, and keeps it for TV_ReceiveBufData.
// Delivery runs on the device's recording thread, outside every lock of this object; the
// settings may change from any thread meanwhile.
class RecordDataSink {
public:
    static constexpr int kWindowCount = 5;
    static constexpr int32_t kLastBlockCapacity = 128;
    static constexpr uint16_t kFormatExtraLimit = 64;

    RecordDataSink();
    RecordDataSink(const RecordDataSink &) = delete;
    RecordDataSink &operator=(const RecordDataSink &) = delete;

    // The caller's format record: 18 bytes and at most 64 of its extra bytes. 1, or 0 for
    // none.
    int SetRecordDataFormat(const WAVEFORMATEX *format);
    bool Converting();

    void SetCallback(int32_t user, RecordDataCallback callback);
    void SetCallback2(int32_t user, RecordDataCallback2 callback);
    // Returns once no callback runs on another thread any more.
    void ClearCallbacks();
    // Gain of the first (1) or second (2) callback.
    void SetGain(int callback, float gain);

    // 1 when put into a free entry; 0 for no window, one already there or a full table.
    int RegisterWindow(HWND window);
    // 1 when found; returns once no post to it runs on another thread any more.
    int UnregisterWindow(HWND window);
    // Empties the window table (the close of the library); returns once no post to any of
    // them runs on another thread any more.
    void ClearWindows();

    void DeliverBlock(const uint8_t *block, int32_t count);
    // The last block's length after copying it; -1 for no buffer, a size below 128 or below
    // the block's length.
    int CopyLastBlock(char *buffer, int32_t size);

private:
    void KeepLastBlock(const uint8_t *block, int32_t count);
    // The block in the record data format: empty when the converter is still collecting.
    bool Convert(const std::vector<uint8_t> &alaw, std::vector<uint8_t> &converted,
                 bool &converting);
    void WaitForDeliveries(std::unique_lock<std::mutex> &lock);

    std::mutex m_formatLock;
    uint8_t m_format[sizeof(WAVEFORMATEX) + kFormatExtraLimit] = {};
    bool m_converting = false;
    AcmConverter m_converter;

    std::mutex m_lock;
    std::condition_variable m_deliveryDone;
    std::vector<std::thread::id> m_deliveringThreads;
    HWND m_windows[kWindowCount] = {};
    RecordDataCallback m_callback = nullptr;
    int32_t m_user = 0;
    RecordDataCallback2 m_callback2 = nullptr;
    int32_t m_user2 = 0;
    float m_gain = 1.0f;
    float m_gain2 = 1.0f;

    std::mutex m_lastLock;
    uint8_t m_lastBlock[kLastBlockCapacity] = {};
    int32_t m_lastLength = 0;
};

} // namespace voxtrel::audio
