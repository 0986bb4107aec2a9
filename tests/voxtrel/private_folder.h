#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace voxtrel::line_signals {

// A folder of this process under the temp folder, removed with everything in it when the
// object goes.
class PrivateFolder
{
public:
    PrivateFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "voxtrel-test-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr)
            m_path = name;
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace voxtrel::line_signals
