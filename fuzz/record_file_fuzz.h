#pragma once

// A private file for the record file targets: the input's bytes become a file on disk.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace voxtrel::fuzz {

// A folder of this process alone, removed when the process ends.
inline std::filesystem::path FuzzFolder()
{
    struct Owned {
        std::filesystem::path path = std::filesystem::temp_directory_path()
            / ("voxtrel-fuzz-" + std::to_string(getpid()));
        Owned() { std::filesystem::create_directories(path); }
        ~Owned()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Owned folder;
    return folder.path;
}

inline std::string WriteInputFile(const char *name, const uint8_t *data, size_t size)
{
    const std::string path = (FuzzFolder() / name).string();
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

} // namespace voxtrel::fuzz
