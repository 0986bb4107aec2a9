#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

// Runs as an ordinary user for its lifetime, so that folder rights hold for root as well.
// Everything in the folder becomes that user's.
class OrdinaryUser {
public:
    explicit OrdinaryUser(const QString& folder)
    {
        if (geteuid() != 0) {
            return;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(QFile::encodeName(folder).toStdString()))) {
            EXPECT_EQ(::lchown(entry.path().c_str(), Nobody, Nobody), 0);
        }
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), Nobody, Nobody), 0);
        m_switched = setegid(Nobody) == 0 && seteuid(Nobody) == 0;
        EXPECT_TRUE(m_switched);
    }
    ~OrdinaryUser()
    {
        if (m_switched) {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    static constexpr uid_t Nobody = 65534;

private:
    bool m_switched = false;
};

// The temporary folder is the given one for its lifetime, so that what a save keeps there
// can be seen and the ordinary user may write there.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString& folder) : m_old(qgetenv("TMPDIR"))
    {
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolder()
    {
        if (m_old.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", m_old);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    QByteArray m_old;
};
