#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// Where recorded samples come from: the default sound input, or a stand-in (tests).
class SoundInput {
public:
    virtual ~SoundInput() = default;
    // Starts writing unsigned 8-bit mono samples at 11025 Hz to the sink; false (with the
    // reason) when there is no input device or it cannot start.
    virtual bool start(QIODevice &sink, QString *error) = 0;
    virtual void stop() = 0;
};

using SoundInputFactory = std::function<std::unique_ptr<SoundInput>()>;
// Installs the maker of sound inputs; an empty one puts the sound card back.
void SetSoundInputFactory(SoundInputFactory factory);

// Records the sound input into a new wave file: the header first, the samples as they come,
// both sizes set at the stop. The file is made owner-only and never replaces another.
class SoundRecorder {
public:
    SoundRecorder();
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder &) = delete;
    SoundRecorder &operator=(const SoundRecorder &) = delete;

    static constexpr int SampleRate = 11025;

    bool start(const QString &path, QString *error);
    // Stops the input and completes the file; false when it could not be completed.
    bool stop(QString *error);
    bool recording() const { return m_input != nullptr; }
    QString path() const { return m_file.fileName(); }

private:
    QFile m_file;
    std::unique_ptr<SoundInput> m_input;
};
