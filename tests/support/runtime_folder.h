#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

// Without a runtime folder (ctest gives one), one of the run's own (owner only), so that
// neither Qt nor the sound system falls back to folders under the temp folder. Made before the
// application and removed after it.
class RuntimeFolder {
public:
    RuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        m_folder.emplace(QDir::tempPath() + QStringLiteral("/telvoro-test-runtime-XXXXXX"));
        if (m_folder->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder->path()));
    }

private:
    std::optional<QTemporaryDir> m_folder;
};
