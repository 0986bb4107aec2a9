#pragma once

#include <cstdint>

namespace voxtrel {

// The caller-ID diagnostic files: while a ring comes in, the recorded audio
// goes to "Fsk.pcm", which is copied to "Fsk.wav" at the third ring. Off
// unless the environment variable names, at open, a folder of this user that
// no one else can write; the files are made owner-only there and no link is
// followed. Not locked: its owner holds a lock around every call.
class CallerIdDiagnostics {
public:
    static constexpr const char *kFolderVariable = "VOXTREL_CALLERID_DIAGNOSTICS";

    CallerIdDiagnostics() = default;
    ~CallerIdDiagnostics();
    CallerIdDiagnostics(const CallerIdDiagnostics &) = delete;
    CallerIdDiagnostics &operator=(const CallerIdDiagnostics &) = delete;

    // Reads the variable and checks the folder.
    void Configure();
    bool Enabled() const { return m_folder >= 0; }
    bool IsOpen() const { return m_file >= 0; }
    // Makes a new "Fsk.pcm"; failures leave the file closed.
    void Open();
    void Write(const uint8_t *block, int32_t length);
    void Close();
    // Closes "Fsk.pcm" and copies it to "Fsk.wav".
    void CloseAndCopy();

private:
    // A new owner-only file in the folder, in place of whatever had the name.
    int Create(const char *name);

    int m_folder = -1;
    int m_file = -1;
};

} // namespace voxtrel
