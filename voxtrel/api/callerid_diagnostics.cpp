/*
 * Records caller-ID audio into a file inside a folder named by an environment variable, and can
 * copy that recording to a second file. Configure opens the folder once and keeps its descriptor.
 * Create, Open and CloseAndCopy then name files relative to that descriptor, so later changes to
 * the folder's path do not redirect them. Open, Write and Close share the one recording
 * descriptor, and CloseAndCopy closes it before reading the file back by name. Every failure is
 * silent: it leaves the feature off or the file closed.
 */
#include "voxtrel/api/callerid_diagnostics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace voxtrel {

namespace {

constexpr const char *kRecordingName = "Fsk.pcm";
constexpr const char *kCopyName = "Fsk.wav";
constexpr mode_t kOwnerOnly = 0600;

// write may take fewer bytes than asked, so this loops and advances past what was taken. A return
// of zero or less stops it with false rather than spinning.
bool WriteAll(int file, const uint8_t *bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = write(file, bytes, count);
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

CallerIdDiagnostics::~CallerIdDiagnostics()
{
    Close();
    if (m_folder >= 0)
        close(m_folder);
}

void CallerIdDiagnostics::Configure()
{
    // Configure can run again, so it first drops any open recording and the earlier folder
    // descriptor.
    Close();
    if (m_folder >= 0)
        close(m_folder);
    m_folder = -1;
    const char *path = std::getenv(kFolderVariable);
    if (path == nullptr || path[0] == '\0')
        return;
    // O_NOFOLLOW fails when the last path component is a symbolic link, and O_DIRECTORY fails on
    // anything that is not a folder.
    int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat info {};
    // The folder is kept only if it belongs to the effective user and neither group nor others can
    // write it.
    bool privateFolder = fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) &&
                          info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (!privateFolder) {
        close(folder);
        return;
    }
    m_folder = folder;
}

int CallerIdDiagnostics::Create(const char *name)
{
    // Whatever has the name goes, a link included, never what it points to.
    unlinkat(m_folder, name, 0);
    // Because of O_EXCL, a file that reappears under the name after the unlink makes openat fail,
    // and -1 is returned.
    int file = openat(m_folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      kOwnerOnly);
    // The umask can strip bits from the creation mode, so owner read and write are set explicitly.
    if (file >= 0)
        fchmod(file, kOwnerOnly);
    return file;
}

void CallerIdDiagnostics::Open()
{
    // A second Open while recording does nothing, so the running recording is not replaced.
    if (m_folder < 0 || m_file >= 0)
        return;
    m_file = Create(kRecordingName);
}

void CallerIdDiagnostics::Write(const uint8_t *block, int32_t length)
{
    if (m_file < 0 || block == nullptr || length <= 0)
        return;
    // Write errors are ignored, and a partial failure leaves the recording short.
    WriteAll(m_file, block, static_cast<size_t>(length));
}

void CallerIdDiagnostics::Close()
{
    if (m_file >= 0)
        close(m_file);
    m_file = -1;
}

void CallerIdDiagnostics::CloseAndCopy()
{
    Close();
    if (m_folder < 0)
        return;
    // A missing recording, or a link in its place, means no copy is made.
    int source = openat(m_folder, kRecordingName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return;
    int target = Create(kCopyName);
    if (target >= 0) {
        uint8_t buffer[4096];
        // Copying stops at end of file, on a read error, or on a failed write, and the copy keeps
        // whatever was written.
        for (ssize_t count = read(source, buffer, sizeof(buffer)); count > 0;
             count = read(source, buffer, sizeof(buffer))) {
            if (!WriteAll(target, buffer, static_cast<size_t>(count)))
                break;
        }
        close(target);
    }
    close(source);
}

} // namespace voxtrel
