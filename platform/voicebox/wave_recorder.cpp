/*
 * Records silence into mono WAV files whose length follows the clock. create() checks the format,
 * creates the file and opens it through libsndfile. writeUntil() appends zero samples until the
 * file covers the time since the start, and close() pads one last time and then closes it. Once
 * closed, further writes do nothing.
 */
#include "platform/voicebox/wave_recorder.h"

#include <QFile>

#include <sndfile.h>

#include <array>
#include <fcntl.h>
#include <unistd.h>

namespace {

// libsndfile's sub-format for each index of the box's format list; 0 for none: MP3 (6, 7)
// cannot go into a wave file here and the maker's own codec (8) has no writer.
int SubFormatOf(int format)
{
    switch (format) {
    case 0:
    // Formats 0 and 5 both give 16-bit PCM.
    case 5:
        return SF_FORMAT_PCM_16;
    case 1:
        return SF_FORMAT_ALAW;
    case 2:
        return SF_FORMAT_ULAW;
    case 3:
        return SF_FORMAT_IMA_ADPCM;
    case 4:
        return SF_FORMAT_PCM_U8;
    case 9:
        return SF_FORMAT_GSM610;
    default:
        return 0;
    }
}

SNDFILE *AsFile(void *file)
{
    return static_cast<SNDFILE *>(file);
}

} // namespace

bool WaveRecorder::formatSupported(int format)
{
    return SubFormatOf(format) != 0;
}

std::unique_ptr<WaveRecorder> WaveRecorder::create(const QString &path, int format,
                                                   const QDateTime &start, QString *error)
{
    const int subFormat = SubFormatOf(format);
    if (subFormat == 0) {
        *error = QStringLiteral("format %1 cannot be recorded").arg(format);
        return nullptr;
    }
    const QByteArray encoded = QFile::encodeName(path);
    // Owner-only, never over an existing file, never through a link.
    const int descriptor =
        ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | subFormat;
    // SF_TRUE hands the descriptor to libsndfile, which closes it in sf_close.
    SNDFILE *file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        *error = QString::fromUtf8(sf_strerror(nullptr));
        ::close(descriptor);
        ::unlink(encoded.constData());
        return nullptr;
    }
    return std::unique_ptr<WaveRecorder>(new WaveRecorder(path, file, start));
}

WaveRecorder::WaveRecorder(QString path, void *file, QDateTime start)
    : m_path(std::move(path)), m_file(file), m_start(std::move(start))
{
}

WaveRecorder::~WaveRecorder()
{
    if (m_file)
        sf_close(AsFile(m_file));
}

void WaveRecorder::writeUntil(const QDateTime &now)
{
    if (!m_file)
        return;
    // Frames are due in proportion to elapsed milliseconds: at a rate of 8000, 250 ms give 2000
    // frames. A clock earlier than the start gives a negative count, and nothing is written.
    const qint64 due = m_start.msecsTo(now) * SampleRate / 1000;
    static const std::array<short, 1024> silence{};
    while (m_frames < due) {
        // Writes chunks of at most 1024 frames from one shared zero buffer; m_frames carries over,
        // so each call appends only the shortfall.
        const qint64 count = std::min<qint64>(due - m_frames, silence.size());
        const sf_count_t written = sf_writef_short(AsFile(m_file), silence.data(), count);
        // A failed write ends the call instead of looping on.
        if (written <= 0)
            return;
        m_frames += written;
    }
}

void WaveRecorder::close(const QDateTime &now)
{
    writeUntil(now);
    if (m_file) {
        sf_close(AsFile(m_file));
        // Nulling the handle keeps the destructor from closing it a second time.
        m_file = nullptr;
    }
}
