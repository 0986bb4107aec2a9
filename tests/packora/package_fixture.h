#pragma once

#include "tests/support/shared_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary folder to put small files in.
class PackageFolderTest : public ::testing::Test {
protected:
    QString pathOf(const QString& relative) const { return m_folder.filePath(relative); }

    // Writes a file (making its folders) and returns its full path.
    QString writeFile(const QString& relative, const QByteArray& content) const
    {
        const QString path = pathOf(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(content);
        return path;
    }

    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        return file.readAll();
    }

    // Where the ordinary user can reach it: a temp folder open to its owner only would not do.
    QTemporaryDir m_folder{SharedTestFolder(QStringLiteral(PACKORA_TEST_WORK_DIR))
                           + QStringLiteral("/package-XXXXXX")};
};
