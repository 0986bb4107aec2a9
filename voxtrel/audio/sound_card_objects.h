#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "voxtrel/support/shared_section.h"

namespace voxtrel::audio {

// The shared objects that the wave driver and the library trade audio through.
inline constexpr const char *kPlayControlName = "ZwShareChannelPlayAuDrvDataNamePelonix";
inline constexpr const char *kRecordControlName = "ZwShareChannelRecordAuDrvDataNamePelonix";
inline constexpr const char *kPlayDataPrefix = "ZwShareReadAuDrvDataPelonix";
inline constexpr const char *kPlayEventPrefix = "ZwSharePlayerEventNamePelonix";
inline constexpr const char *kRecordDataPrefix = "ZwShareWriteAuDrvDataPelonix";
inline constexpr const char *kRecordEventPrefix = "ZwShareRecordEventNamePelonix";

inline constexpr int32_t kControlSlots = 10;
inline constexpr uint32_t kControlBytes = 84;
inline constexpr uint32_t kActiveFlagOffset = 80;
inline constexpr int32_t kPlayDataSamples = 128;
inline constexpr uint32_t kPlayDataBytes = 268;
inline constexpr int32_t kRecordDataSamples = 512;
inline constexpr uint32_t kRecordDataBytes = 1028;
// A bridge keeps no more streams than the control section has slots.
inline constexpr size_t kMaximumStreams = 10;

// A per-stream object name: the prefix and the id in lower-case hexadecimal.
std::string StreamObjectName(const char *prefix, uint32_t id);

// The count at offset 0 of a data section: the hand-over between the two sides.
int32_t LoadCount(const SharedSection &section);
void StoreCount(SharedSection &section, int32_t count);

// A named auto-reset event: a POSIX named semaphore, owner-only.
class NamedSignal {
public:
    NamedSignal() = default;
    ~NamedSignal();
    NamedSignal(const NamedSignal &) = delete;
    NamedSignal &operator=(const NamedSignal &) = delete;

    // Creates the semaphore owner-only, or opens the existing one when it is private
    // (platform/private_objects.h); an own one that is no semaphore is made anew.
    bool Open(const std::string &name);
    void Close();
    void Signal();
    // Takes one signal when there is one; true then.
    bool TryTake();
    bool IsOpen() const { return m_semaphore != nullptr; }

private:
    void *m_semaphore = nullptr;
    std::string m_objectName;
    bool m_created = false;
};

// The 84-byte control section: ten ids to open, ten to close and the active flag.
class ControlSection {
public:
    bool IsOpen() const { return m_section.IsOpen(); }
    bool Open();
    void Close() { m_section.CloseSection(); }
    void SetName(const char *name) { m_name = name; }
    // Clears the 20 slots and writes the active flag.
    void Reset(int32_t active);
    // The id in slot `index` of the open (close = false) or close list, atomically taken.
    uint32_t TakeSlot(bool close, int32_t index);

private:
    std::atomic_ref<uint32_t> Word(uint32_t offset);

    const char *m_name = nullptr;
    SharedSection m_section;
};

} // namespace voxtrel::audio
