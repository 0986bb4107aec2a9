#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// A file-size limit on this process for its lifetime: a write past it fails with EFBIG,
// as on a disk that has no more room, and the signal that would end the process is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit limit = m_oldLimit;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

// Kinds of file system node that are no regular file.
enum class SpecialNode {
    Fifo,
    Socket,
    CharacterDevice,  // only root may make one
};

// Makes the node at path; false where this user may not.
inline bool MakeSpecialNode(SpecialNode kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case SpecialNode::Fifo:
        return ::mkfifo(name.constData(), 0666) == 0;
    case SpecialNode::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
            return false;
        }
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = ::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address),
                                  sizeof(address))
                           == 0;
        ::close(socketDescriptor);
        return bound;
    }
    case SpecialNode::CharacterDevice:
        // The same device as /dev/null, made inside the test folder.
        return ::geteuid() == 0 && ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    return false;
}

// The kind of node at path, without following a link: S_IFIFO, S_IFREG, ...; 0 when none.
inline mode_t NodeKind(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return 0;
    }
    return status.st_mode & S_IFMT;
}
