/*
 * Fans each recorded A-law block out to the registered windows and the two record callbacks,
 * converting it first when the caller chose another record format. DeliverBlock keeps a raw copy
 * for CopyLastBlock and converts under m_formatLock. It then snapshots the windows, callbacks and
 * gains under m_lock and makes every call with no lock held, listing its thread in
 * m_deliveringThreads meanwhile. ClearCallbacks, UnregisterWindow and ClearWindows wait on
 * m_deliveryDone until no other thread is listed, so once they return, no delivery on another
 * thread still holds the old settings.
 */
#include "voxtrel/audio/record_data_sink.h"

#include "voxtrel/codecs/gain.h"
#include "voxtrel/codecs/wave_format.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace voxtrel::audio {

namespace {

// The format the device records in: 8000 samples a second, mono, 8-bit A-law; every conversion
// starts from it.
WaveFormat AlawSource()
{
    WaveFormat format;
    format.formatTag = WaveTagAlaw;
    format.channels = 1;
    format.samplesPerSecond = 8000;
    format.averageBytesPerSecond = 8000;
    format.blockAlign = 1;
    format.bitsPerSample = 8;
    return format;
}

// The first callback gets its own scaled copy; without memory for it, the data unscaled.
void CallFirst(RecordDataCallback callback, int32_t user, const std::vector<uint8_t> &data,
               float gain)
{
    const auto length = static_cast<int32_t>(data.size());
    std::vector<uint8_t> scaled;
    // A gain of exactly 1 skips the copy, and the data goes as it is.
    if (gain != 1.0f) {
        try {
            // Scaling a copy keeps the shared data unscaled for the second callback, which applies
            // its own gain.
            scaled = data;
            ScaleAlawBuffer(scaled.data(), length, gain);
        } catch (const std::bad_alloc &) {
            scaled.clear();
        }
    }
    // An empty copy means no gain or a failed allocation; both fall back to the unscaled data.
    const std::vector<uint8_t> &given = scaled.empty() ? data : scaled;
    callback(user, reinterpret_cast<const char *>(given.data()), length);
}

} // namespace

RecordDataSink::RecordDataSink()
{
    // The default record is the A-law source itself with cbSize 0, and m_converting starts false,
    // so without SetRecordDataFormat nothing is converted.
    const WaveFormat source = AlawSource();
    const WAVEFORMATEX record{source.formatTag,   source.channels,
                              source.samplesPerSecond, source.averageBytesPerSecond,
                              source.blockAlign,  source.bitsPerSample,
                              0};
    std::memcpy(m_format, &record, sizeof(record));
}

int RecordDataSink::SetRecordDataFormat(const WAVEFORMATEX *format)
{
    if (format == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_formatLock);
    std::memset(m_format, 0, sizeof(m_format));
    // With cbSize 200 only 64 extra bytes are copied; the memset before leaves the rest of the
    // array zero for shorter records.
    const uint16_t extra = std::min(format->cbSize, kFormatExtraLimit);
    std::memcpy(m_format, format, sizeof(WAVEFORMATEX) + extra);
    const WaveFormat wanted = ReadWaveFormat(m_format);
    // Any format other than the A-law source turns conversion on, even one the converter cannot
    // open; Convert checks CanConvert for each block.
    m_converting = !SameWaveFormat(wanted, AlawSource());
    // One converter for the format, so that what a block leaves over goes with the next.
    m_converter.Open(AlawSource(), wanted);
    return 1;
}

bool RecordDataSink::Converting()
{
    std::lock_guard<std::mutex> lock(m_formatLock);
    return m_converting;
}

void RecordDataSink::SetCallback(int32_t user, RecordDataCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_user = user;
    m_callback = callback;
}

void RecordDataSink::SetCallback2(int32_t user, RecordDataCallback2 callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_user2 = user;
    m_callback2 = callback;
}

void RecordDataSink::ClearCallbacks()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_callback = nullptr;
    m_user = 0;
    m_callback2 = nullptr;
    m_user2 = 0;
    // The callbacks are cleared before the wait, so a delivery that starts during it already sees
    // none.
    WaitForDeliveries(lock);
}

void RecordDataSink::SetGain(int callback, float gain)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (callback == 1)
        m_gain = gain;
    else if (callback == 2)
        m_gain2 = gain;
}

int RecordDataSink::RegisterWindow(HWND window)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A window already in the table is refused, so it is never posted twice per block.
    if (window == nullptr || std::find(std::begin(m_windows), std::end(m_windows), window)
            != std::end(m_windows))
        return 0;
    // The first free entry is taken; when all kWindowCount entries are in use the window is
    // refused.
    HWND *free = std::find(std::begin(m_windows), std::end(m_windows), nullptr);
    if (free == std::end(m_windows))
        return 0;
    *free = window;
    return 1;
}

int RecordDataSink::UnregisterWindow(HWND window)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (window == nullptr)
        return 0;
    HWND *found = std::find(std::begin(m_windows), std::end(m_windows), window);
    if (found == std::end(m_windows))
        return 0;
    *found = nullptr;
    WaitForDeliveries(lock);
    return 1;
}

void RecordDataSink::ClearWindows()
{
    std::unique_lock<std::mutex> lock(m_lock);
    std::fill(std::begin(m_windows), std::end(m_windows), nullptr);
    WaitForDeliveries(lock);
}

void RecordDataSink::WaitForDeliveries(std::unique_lock<std::mutex> &lock)
{
    // A host that changes its registration from inside a callback would wait for itself.
    const std::thread::id self = std::this_thread::get_id();
    // The wait releases m_lock, letting deliveries finish and remove their entries; it ends when
    // every listed thread is this one.
    m_deliveryDone.wait(lock, [&] {
        return std::all_of(m_deliveringThreads.begin(), m_deliveringThreads.end(),
                           [&](std::thread::id thread) { return thread == self; });
    });
}

void RecordDataSink::KeepLastBlock(const uint8_t *block, int32_t count)
{
    std::lock_guard<std::mutex> lock(m_lastLock);
    // Only the first kLastBlockCapacity bytes of a longer block are kept; a negative count keeps
    // none.
    m_lastLength = std::clamp(count, 0, kLastBlockCapacity);
    std::memcpy(m_lastBlock, block, static_cast<size_t>(m_lastLength));
}

int RecordDataSink::CopyLastBlock(char *buffer, int32_t size)
{
    std::lock_guard<std::mutex> lock(m_lastLock);
    // The buffer must hold the full capacity even for a shorter block: a size of 100 fails with a
    // 60-byte block.
    if (buffer == nullptr || size < kLastBlockCapacity || size < m_lastLength)
        return -1;
    std::memcpy(buffer, m_lastBlock, static_cast<size_t>(m_lastLength));
    return m_lastLength;
}

bool RecordDataSink::Convert(const std::vector<uint8_t> &alaw, std::vector<uint8_t> &converted,
                             bool &converting)
{
    std::lock_guard<std::mutex> lock(m_formatLock);
    // Set before either return, so when the converter cannot convert, the A-law goes out
    // unconverted and, with converting true, also unscaled.
    converting = m_converting;
    // A format that cannot be converted to gets the A-law as it is.
    if (!m_converting || !m_converter.CanConvert())
        return false;
    // A call that yields no output leaves converted empty, and DeliverBlock then sends nothing for
    // this block.
    if (m_converter.Convert(alaw.data(), static_cast<int32_t>(alaw.size())) > 0)
        converted = m_converter.Output();
    return true;
}

void RecordDataSink::DeliverBlock(const uint8_t *block, int32_t count)
{
    if (block == nullptr || count <= 0)
        return;
    try {
        std::vector<uint8_t> data(block, block + count);
        // Kept before conversion, so CopyLastBlock gives the A-law as received unless the second
        // callback's gain replaces it below.
        KeepLastBlock(data.data(), count);
        bool converting = false;
        std::vector<uint8_t> converted;
        if (Convert(data, converted, converting)) {
            if (converted.empty())
                return;
            data.swap(converted);
        }
        const auto length = static_cast<int32_t>(data.size());

        std::unique_lock<std::mutex> lock(m_lock);
        HWND windows[kWindowCount];
        std::copy(std::begin(m_windows), std::end(m_windows), windows);
        const RecordDataCallback callback = m_callback;
        const int32_t user = m_user;
        const RecordDataCallback2 callback2 = m_callback2;
        const int32_t user2 = m_user2;
        const float gain = m_gain;
        const float gain2 = m_gain2;
        // This entry is what WaitForDeliveries waits on; it must be in place before the lock is
        // released and is removed only after the last call.
        m_deliveringThreads.push_back(std::this_thread::get_id());
        lock.unlock();

        // The data lives only for this call, so a window must copy it while its post function
        // runs.
        for (HWND window : windows) {
            if (window != nullptr && window->post != nullptr)
                window->post(window, WM_TV_RECBUF, static_cast<uintptr_t>(length),
                             reinterpret_cast<intptr_t>(data.data()));
        }
        if (callback != nullptr)
            CallFirst(callback, user, data, gain != 1.0f && !converting ? gain : 1.0f);
        if (callback2 != nullptr) {
            // The second gain scales the shared data in place, after the windows and the first
            // callback have had it, and the scaled block replaces the kept last block.
            if (gain2 != 1.0f && !converting) {
                ScaleAlawBuffer(data.data(), length, gain2);
                KeepLastBlock(data.data(), length);
            }
            RecordDataBlock record{reinterpret_cast<const char *>(data.data()), length, user2};
            callback2(&record);
        }

        lock.lock();
        // Only one of this thread's entries is erased, and the notify lets waiting settings
        // changes recheck.
        m_deliveringThreads.erase(std::find(m_deliveringThreads.begin(),
                                            m_deliveringThreads.end(),
                                            std::this_thread::get_id()));
        m_deliveryDone.notify_all();
    } catch (const std::bad_alloc &) {
        // Delivery never fails loudly: without memory this block reaches nobody.
    }
}

} // namespace voxtrel::audio
