/*
 * Records the default audio input into a new wave file. start opens the file exclusively, writes a
 * header with zero sizes, and then lets a SoundInput stream samples straight into it. stop halts
 * the input and patches both sizes through SetWaveSizes. The input comes from an installable
 * factory, with the Qt Multimedia device used when that factory is empty.
 */
#include "platform/sound/sound_recorder.h"

#include "platform/sound/wave_header.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace {

// The sound card's default input, through Qt Multimedia.
class DeviceSoundInput final : public SoundInput {
public:
    bool start(QIODevice &sink, QString *error) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            *error = QStringLiteral("没有录音设备。");
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(SoundRecorder::SampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::UInt8);
        // The recorder's header declares unsigned 8-bit mono at SampleRate, so a device that
        // cannot deliver exactly that is refused rather than producing samples that disagree with
        // the header.
        if (!device.isFormatSupported(format)) {
            *error = QStringLiteral("录音设备不支持 8 位单声道 11025 Hz。");
            return false;
        }
        m_source = std::make_unique<QAudioSource>(device, format);
        m_source->start(&sink);
        if (m_source->error() != QAudio::NoError) {
            *error = QStringLiteral("录音设备无法启动。");
            m_source.reset();
            return false;
        }
        return true;
    }

    void stop() override
    {
        if (m_source)
            m_source->stop();
        m_source.reset();
    }

private:
    std::unique_ptr<QAudioSource> m_source;
};

SoundInputFactory &Factory()
{
    static SoundInputFactory factory;
    return factory;
}

std::unique_ptr<SoundInput> MakeInput()
{
    // An empty std::function tests false, so clearing the factory brings back the device input.
    if (Factory())
        return Factory()();
    return std::make_unique<DeviceSoundInput>();
}

} // namespace

void SetSoundInputFactory(SoundInputFactory factory)
{
    Factory() = std::move(factory);
}

SoundRecorder::SoundRecorder() = default;

SoundRecorder::~SoundRecorder()
{
    QString ignored;
    if (recording())
        stop(&ignored);
}

bool SoundRecorder::start(const QString &path, QString *error)
{
    if (recording()) {
        *error = QStringLiteral("正在录音。");
        return false;
    }
    m_file.setFileName(path);
    // NewOnly: an existing file is never replaced.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        *error = m_file.errorString();
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray header = PcmWaveHeader(1, SampleRate, 8, 0);
    std::unique_ptr<SoundInput> input = MakeInput();
    // A failed header write means the input is never started. Either failure removes the half-made
    // file, so that NewOnly does not block a later start on the same path.
    if (m_file.write(header) != header.size() || !input->start(m_file, error)) {
        // A failed write sets no reason, so the file's own error fills it; a failed input start
        // has usually set one already.
        if (error->isEmpty())
            *error = m_file.errorString();
        m_file.remove();
        return false;
    }
    m_input = std::move(input);
    return true;
}

bool SoundRecorder::stop(QString *error)
{
    if (!recording()) {
        *error = QStringLiteral("没有在录音。");
        return false;
    }
    m_input->stop();
    m_input.reset();
    // The first flush puts every sample on disk, so size() counts them before the sizes are
    // patched; the second flush writes the patched header out.
    const bool complete = m_file.flush() && SetWaveSizes(m_file) && m_file.flush();
    if (!complete)
        *error = m_file.errorString();
    m_file.close();
    return complete;
}
