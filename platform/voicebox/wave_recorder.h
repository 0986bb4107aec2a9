#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

// One recording of the simulated box: a wave file of one of the box's ten formats that
// grows with the time that passes on the line. The line is quiet, so it holds silence.
class WaveRecorder {
public:
    // Formats by index of the box's list; the two MP3 formats and the maker's own codec
    // (6, 7, 8) have no writer.
    static bool formatSupported(int format);

    // Creates the file owner-only; refuses a path that exists or a format it cannot write.
    static std::unique_ptr<WaveRecorder> create(const QString &path, int format,
                                                const QDateTime &start, QString *error);
    ~WaveRecorder();
    WaveRecorder(const WaveRecorder &) = delete;
    WaveRecorder &operator=(const WaveRecorder &) = delete;

    // Writes the samples of the time up to now.
    void writeUntil(const QDateTime &now);
    // Writes up to now and closes the file.
    void close(const QDateTime &now);

    QString path() const { return m_path; }
    qint64 frames() const { return m_frames; }

    static constexpr int SampleRate = 8000;

private:
    WaveRecorder(QString path, void *file, QDateTime start);

    QString m_path;
    void *m_file = nullptr;
    QDateTime m_start;
    qint64 m_frames = 0;
};
