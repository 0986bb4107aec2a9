/*
 * Builds the per-stream object names, the data-section count and the named events and control
 * words shared with the wave driver. A data section starts with a 32-bit sample count. It is
 * stored with release after the samples and loaded with acquire, so whoever sees a nonzero count
 * also sees the samples behind it. Each stream's event is a POSIX named semaphore, and the control
 * section is a row of 32-bit words that are taken by atomic exchange.
 */
#include "voxtrel/audio/sound_card_objects.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include "voxtrel/platform/private_objects.h"
#include "voxtrel/platform/shared_memory.h"

namespace voxtrel::audio {

std::string StreamObjectName(const char *prefix, uint32_t id)
{
    char name[SharedSection::kMaximumNameLength + 1];
    // snprintf cuts a name that is too long down to kMaximumNameLength characters. For example, a
    // prefix "P" with id 255 gives "Pff".
    std::snprintf(name, sizeof(name), "%s%x", prefix, id);
    return name;
}

int32_t LoadCount(const SharedSection &section)
{
    auto *word = static_cast<int32_t *>(section.View());
    if (word == nullptr)
        return 0;
    // A section without a view reads as count 0, which every caller treats as "nothing waiting".
    return std::atomic_ref<int32_t>(*word).load(std::memory_order_acquire);
}

void StoreCount(SharedSection &section, int32_t count)
{
    auto *word = static_cast<int32_t *>(section.View());
    if (word != nullptr)
        std::atomic_ref<int32_t>(*word).store(count, std::memory_order_release);
}

NamedSignal::~NamedSignal()
{
    Close();
}

bool NamedSignal::Open(const std::string &name)
{
    Close();
    const std::string objectName = platform::SharedMemoryObjectName(name);
    // The semaphore is first created exclusively, so this object knows whether it made it and must
    // unlink it on Close.
    sem_t *semaphore = sem_open(objectName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    bool created = semaphore != SEM_FAILED;
    if (!created) {
        if (errno != EEXIST)
            return false;
        // An existing semaphore is checked on its file before it is opened.
        const int file = open(platform::SemaphoreFilePath(objectName).c_str(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // O_NOFOLLOW makes open fail on a symbolic link, so a link is never followed to another
        // file. A permission failure is reported as a foreign owner before the semaphore is
        // refused.
        if (file < 0) {
            if (errno == EACCES)
                platform::ReportRefusedObject(objectName, platform::ObjectOwnership::ForeignOwner);
            return false;
        }
        struct stat status {};
        const bool known = fstat(file, &status) == 0;
        close(file);
        if (!known)
            return false;
        const platform::ObjectOwnership ownership = platform::CheckObjectOwnership(status);
        if (ownership != platform::ObjectOwnership::Private) {
            platform::ReportRefusedObject(objectName, ownership);
            return false;
        }
        // A backing file smaller than a sem_t holds no usable semaphore. Because the ownership
        // check passed, it is unlinked and created again.
        if (static_cast<size_t>(status.st_size) < sizeof(sem_t)) {
            // Our own, but no semaphore: made anew.
            sem_unlink(objectName.c_str());
            semaphore = sem_open(objectName.c_str(), O_CREAT | O_EXCL, 0600, 0);
            created = semaphore != SEM_FAILED;
        } else {
            // Opening without O_CREAT attaches to the semaphore that was just checked; m_created
            // stays false, so Close will not unlink it.
            semaphore = sem_open(objectName.c_str(), 0);
        }
    }
    if (semaphore == SEM_FAILED)
        return false;
    m_semaphore = semaphore;
    m_objectName = objectName;
    m_created = created;
    return true;
}

void NamedSignal::Close()
{
    if (m_semaphore == nullptr)
        return;
    sem_close(static_cast<sem_t *>(m_semaphore));
    // Only the side that created the semaphore removes its name; an opened one is just closed.
    if (m_created)
        sem_unlink(m_objectName.c_str());
    m_semaphore = nullptr;
    m_created = false;
}

void NamedSignal::Signal()
{
    if (m_semaphore == nullptr)
        return;
    // An auto-reset event holds one signal at most.
    int value = 0;
    sem_t *semaphore = static_cast<sem_t *>(m_semaphore);
    if (sem_getvalue(semaphore, &value) == 0 && value > 0)
        return;
    sem_post(semaphore);
}

bool NamedSignal::TryTake()
{
    // sem_trywait never blocks; it fails when the count is 0, so a poll without a pending signal
    // returns false at once.
    return m_semaphore != nullptr && sem_trywait(static_cast<sem_t *>(m_semaphore)) == 0;
}

bool ControlSection::Open()
{
    // An open section is reused, so calling this on every block does not reopen it.
    return m_section.IsOpen() ||
           m_section.OpenSection(m_name, kControlBytes, SharedSection::kCreateOrOpen);
}

std::atomic_ref<uint32_t> ControlSection::Word(uint32_t offset)
{
    return std::atomic_ref<uint32_t>(
        *reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(m_section.View()) + offset));
}

void ControlSection::Reset(int32_t active)
{
    if (!m_section.IsOpen())
        return;
    // Offsets 0 to 76 hold the ten open ids (bytes 0–39) and the ten close ids (bytes 40–79); the
    // active flag sits at 80.
    for (uint32_t offset = 0; offset < kActiveFlagOffset; offset += 4)
        Word(offset).store(0);
    Word(kActiveFlagOffset).store(static_cast<uint32_t>(active));
}

uint32_t ControlSection::TakeSlot(bool close, int32_t index)
{
    if (!m_section.IsOpen() || index < 0 || index >= kControlSlots)
        return 0;
    // For example, close slot 3 is at 40 + 3×4 = 52. The exchange reads the id and clears it in
    // one step, so an id the driver writes is handled only once.
    const uint32_t offset = (close ? 40u : 0u) + static_cast<uint32_t>(index) * 4u;
    return Word(offset).exchange(0);
}

} // namespace voxtrel::audio
