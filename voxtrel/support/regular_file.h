#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace voxtrel {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : m_descriptor(other.Release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int Get() const { return m_descriptor; }
    bool Valid() const { return m_descriptor >= 0; }
    // Hands the descriptor over; this object then holds none.
    int Release();
    void Reset();

private:
    int m_descriptor = -1;
};

// Every path a caller names is opened through these. A FIFO, a device node or a directory
// is refused at once (never waited on, never changed), so no call of the library can block
// on another process or act on a device.

// Opens an existing regular file for `access` (O_RDONLY or O_RDWR); invalid otherwise.
FileDescriptor OpenRegularFile(const char *path, int access);

// Opens `path` for reading and writing: a new file is created owner-only (`created` true),
// an existing regular file is opened as it is (its permissions untouched).
FileDescriptor CreateOrOpenRegularFile(const char *path, bool &created);

// The whole of a regular file when it holds at most `limit` bytes; nothing when it cannot be
// read, is not a regular file or is larger.
std::optional<std::string> ReadRegularFile(const char *path, size_t limit);

// Whole writes and reads on a descriptor, retried after interruptions; the count done.
int64_t WriteAll(int descriptor, const void *data, int64_t count);
int64_t ReadAll(int descriptor, void *data, int64_t count);

} // namespace voxtrel
