/*
 * Opens caller-named paths only when they are regular files, in three steps. A stat refuses
 * anything else before it is opened. An open with O_NONBLOCK cannot hang on a FIFO that replaced
 * the file. KeepRegular then checks the open descriptor with fstat and clears O_NONBLOCK.
 * FileDescriptor owns the result and closes it when destroyed or reset.
 */
#include "voxtrel/support/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voxtrel {

namespace {

// Read and write for the owner only, applied when CreateOrOpenRegularFile creates a file.
constexpr mode_t kOwnerOnly = 0600;

bool IsRegular(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// Checks what an open without O_NONBLOCK reached and makes it blocking again for plain
// reads and writes.
FileDescriptor KeepRegular(FileDescriptor file)
{
    if (!file.Valid())
        return file;
    // This fstat checks the object actually opened, which may differ from what the earlier stat
    // saw. A refusal sets errno to EINVAL, like the stat check.
    if (!IsRegular(file.Get())) {
        file.Reset();
        errno = EINVAL;
        return file;
    }
    const int flags = fcntl(file.Get(), F_GETFL);
    // If the flags cannot be read or set, the descriptor is closed and errno stays as fcntl left
    // it.
    if (flags < 0 || fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        file.Reset();
    return file;
}

} // namespace

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    // The self-check keeps Reset from closing the very descriptor being moved in.
    if (this != &other) {
        Reset();
        m_descriptor = other.Release();
    }
    return *this;
}

int FileDescriptor::Release()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

void FileDescriptor::Reset()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

FileDescriptor OpenRegularFile(const char *path, int access)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return FileDescriptor();
    }
    // A path that already names something else is not even opened: opening a device can act.
    struct stat status {};
    // A path that does not exist passes this check; the open below then fails on it.
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return FileDescriptor();
    }
    // Without O_NONBLOCK, opening a FIFO waits for the other end; the path may have changed
    // since the stat.
    return KeepRegular(FileDescriptor(
        open(path, (access & O_ACCMODE) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)));
}

FileDescriptor CreateOrOpenRegularFile(const char *path, bool &created)
{
    created = false;
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return FileDescriptor();
    }
    // O_EXCL makes creation and the existence check one step, so an existing file's permissions
    // are never changed.
    FileDescriptor file(
        open(path, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kOwnerOnly));
    if (file.Valid()) {
        created = true;
        return KeepRegular(std::move(file));
    }
    // Any failure other than the file already existing is returned as is, with errno intact.
    if (errno != EEXIST)
        return file;
    return OpenRegularFile(path, O_RDWR);
}

std::optional<std::string> ReadRegularFile(const char *path, size_t limit)
{
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY);
    struct stat status {};
    if (!file.Valid() || fstat(file.Get(), &status) != 0 || status.st_size < 0
        || static_cast<uint64_t>(status.st_size) > limit)
        return std::nullopt;
    // One byte more than allowed tells a file that grew since the stat.
    std::string bytes(static_cast<size_t>(status.st_size) + 1, '\0');
    const int64_t got = ReadAll(file.Get(), bytes.data(), static_cast<int64_t>(bytes.size()));
    // With limit 100, a 100-byte file is read into 101 bytes. If it grew meanwhile, 101 bytes come
    // back, which passes the limit, so the read is refused.
    if (got < 0 || static_cast<uint64_t>(got) > limit)
        return std::nullopt;
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

int64_t WriteAll(int descriptor, const void *data, int64_t count)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    int64_t done = 0;
    while (done < count) {
        // A short write continues from where it stopped. A return of 0, or an error other than
        // EINTR, ends the loop with the count done so far.
        const ssize_t written = write(descriptor, bytes + done, static_cast<size_t>(count - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    return done;
}

int64_t ReadAll(int descriptor, void *data, int64_t count)
{
    auto *bytes = static_cast<uint8_t *>(data);
    int64_t done = 0;
    while (done < count) {
        // A return of 0 means end of file, so a short file yields fewer than count bytes.
        const ssize_t got = read(descriptor, bytes + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

} // namespace voxtrel
