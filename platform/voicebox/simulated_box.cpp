/*
 * Simulates the voice box in process. Control-side methods change a channel's state and call
 * post(). post() stamps a sequence number, keeps the record as the channel's last event and, while
 * the device is open and a window is registered, queues it to that window. checkLine() guards the
 * control side, which works even while the device is closed; openChannel() guards the library
 * side, which works only between openDevice() and closeDevice(). Playbacks are only checked and
 * logged, while recordings write silence files that a timer keeps growing.
 */
#include "platform/voicebox/simulated_box.h"

#include "platform/vcl/clock.h"
#include "platform/voicebox/wave_recorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace voicebox {
namespace {

constexpr int PumpIntervalMs = 200;

} // namespace

SimulatedBox &SimulatedBox::instance()
{
    // Never destroyed: the program closes the box before it ends.
    static SimulatedBox *box = new SimulatedBox;
    return *box;
}

SimulatedBox::SimulatedBox()
{
    // reset() sets the default 1x2 shape, which stays when the variable is empty or invalid.
    reset();
    // TELVORO_VOICEBOX: "unplugged", or the shape "BOXESxCHANNELS" (default 1x2).
    const QString shape = qEnvironmentVariable("TELVORO_VOICEBOX").trimmed().toLower();
    if (shape.isEmpty())
        return;
    if (shape == QLatin1String("unplugged")) {
        unplug();
        return;
    }
    // For example "2x8" gives 2 boxes of 8 channels, 16 in all; "0x4", "2x" or "3x100" fail the
    // checks and keep 1x2 with a warning.
    const QStringList parts = shape.split(u'x');
    bool boxesRead = false;
    bool channelsRead = false;
    BoxConfiguration configuration;
    if (parts.size() == 2) {
        configuration.boxes = parts[0].toInt(&boxesRead);
        configuration.channelsPerBox = parts[1].toInt(&channelsRead);
    }
    if (boxesRead && channelsRead && configuration.boxes >= 1 && configuration.boxes <= 16
        && configuration.channelsPerBox >= 1 && configuration.channelsPerBox <= 64)
        plug(configuration);
    else
        qWarning("TELVORO_VOICEBOX=%s is neither \"unplugged\" nor BOXESxCHANNELS; using 1x2",
                 qPrintable(shape));
}

SimulatedBox::~SimulatedBox() = default;

void SimulatedBox::reset(const BoxConfiguration &configuration)
{
    // Unlike plug(), this also empties the playback log and restarts handles, sequence numbers and
    // the posted-event count from their first values.
    closeEverything();
    m_configuration = configuration;
    m_plugged = true;
    m_playbackLog.clear();
    m_nextHandle = 1;
    m_sequence = 0;
    m_postedEvents = 0;
    m_channels.assign(configuredChannels(), Channel());
}

QDateTime SimulatedBox::now() const
{
    return vcl::PreciseNow();
}

int SimulatedBox::configuredChannels() const
{
    if (!m_plugged)
        return 0;
    // Negative counts count as zero, and an unplugged box has no channels; 2 boxes of 8 give 16.
    return std::max(0, m_configuration.boxes) * std::max(0, m_configuration.channelsPerBox);
}

void SimulatedBox::plug(const BoxConfiguration &configuration)
{
    closeEverything();
    m_configuration = configuration;
    m_plugged = true;
    // Every channel is rebuilt, so hook state, counters and last events are lost.
    m_channels.assign(configuredChannels(), Channel());
}

void SimulatedBox::unplug()
{
    closeEverything();
    m_plugged = false;
    m_channels.clear();
}

void SimulatedBox::closeEverything()
{
    const QDateTime time = now();
    // Each recording is padded with silence up to now before the map is cleared.
    for (auto &[handle, recording] : m_recordings)
        recording.recorder->close(time);
    m_recordings.clear();
    for (auto &[handle, index] : m_playbacks)
        m_playbackLog[index].stopped = true;
    m_playbacks.clear();
    // offHook, the counters and the last event survive a close.
    for (Channel &channel : m_channels) {
        channel.started = false;
        channel.window = nullptr;
        channel.lineHeld = false;
    }
    m_open = false;
    updatePumpTimer();
}

// Only a plugged box and an existing channel are required, not an open device. The reason numbers
// channels from 1: channel 2 on a 1x2 box gives "no channel 3".
bool SimulatedBox::checkLine(int channel, QString *error) const
{
    QString reason;
    if (!m_plugged)
        reason = QStringLiteral("the voice box is unplugged");
    else if (channel < 0 || channel >= static_cast<int>(m_channels.size()))
        reason = QStringLiteral("no channel %1 on the voice box").arg(channel + 1);
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    return false;
}

// The device must also be open; an unplugged box has no channels, so this fails then too.
bool SimulatedBox::openChannel(int channel) const
{
    return m_open && channel >= 0 && channel < static_cast<int>(m_channels.size());
}

bool SimulatedBox::post(int channel, VoiceBoxEventType type, const QString &data,
                        QString *error)
{
    if (!checkLine(channel, error))
        return false;
    TVoiceBoxEvent record;
    record.Channel = static_cast<std::uint16_t>(channel);
    record.EventType = type;
    // The number rises for every record, whether it is delivered or not.
    record.Sequence = ++m_sequence;
    // Data is cut at the record's limit, never in the middle of a character.
    QByteArray bytes = data.toUtf8();
    // Whole characters are chopped from the end until the UTF-8 fits: 599 ASCII characters plus
    // one 3-byte character make 602 bytes, and one chop leaves 599. Data is zeroed and one byte
    // longer than the limit, so the text stays terminated.
    if (bytes.size() > plx::MaximumEventData) {
        QString cut = data;
        while (cut.toUtf8().size() > plx::MaximumEventData)
            cut.chop(1);
        bytes = cut.toUtf8();
    }
    std::memcpy(record.Data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    Channel &line = m_channels[static_cast<std::size_t>(channel)];
    // The record is kept even when it is not delivered, so takeEventRecord can still return it.
    line.lastEvent = record;
    line.hasEvent = true;
    // QPointer makes a destroyed window read as null, so nothing is posted to it.
    if (m_open && line.window) {
        QCoreApplication::postEvent(line.window, new VoiceBoxEvent(record));
        ++m_postedEvents;
    }
    return true;
}

bool SimulatedBox::ring(int channel, const QString &callerId, QString *error)
{
    // Ring comes first, then caller id; if the first fails, the second is not posted.
    return post(channel, evRing, QString(), error) && post(channel, evCallerId, callerId, error);
}

bool SimulatedBox::localOffHook(int channel, QString *error)
{
    if (!checkLine(channel, error))
        return false;
    m_channels[static_cast<std::size_t>(channel)].offHook = true;
    return post(channel, evLocalOffHook, QString(), error);
}

bool SimulatedBox::localOnHook(int channel, QString *error)
{
    if (!checkLine(channel, error))
        return false;
    Channel &line = m_channels[static_cast<std::size_t>(channel)];
    line.offHook = false;
    // Putting the handset down also frees the line.
    line.lineHeld = false;
    return post(channel, evLocalOnHook, QString(), error);
}

bool SimulatedBox::missedCall(int channel, QString *error)
{
    return post(channel, evMissedCall, QString(), error);
}

bool SimulatedBox::dialTone(int channel, QString *error)
{
    return post(channel, evDialTone, QString(), error);
}

bool SimulatedBox::localDial(int channel, const QString &digits, QString *error)
{
    return post(channel, evLocalDialled, digits, error);
}

bool SimulatedBox::ringBack(int channel, QString *error)
{
    return post(channel, evRingBack, QString(), error);
}

bool SimulatedBox::remotePickUp(int channel, QString *error)
{
    return post(channel, evRemoteOffHook, QString(), error);
}

bool SimulatedBox::remoteHangUp(int channel, QString *error)
{
    if (!checkLine(channel, error))
        return false;
    m_channels[static_cast<std::size_t>(channel)].lineHeld = false;
    return post(channel, evRemoteOnHook, QString(), error);
}

bool SimulatedBox::busy(int channel, QString *error)
{
    return post(channel, evBusyTone, QString(), error);
}

bool SimulatedBox::dialEnd(int channel, QString *error)
{
    return post(channel, evDialEnd, QString(), error);
}

bool SimulatedBox::speech(int channel, const QString &text, QString *error)
{
    return post(channel, evSpeechResult, text, error);
}

bool SimulatedBox::channelStarted(int channel) const
{
    return openChannel(channel) && m_channels[static_cast<std::size_t>(channel)].started;
}

bool SimulatedBox::lineHeld(int channel) const
{
    // Queries answer false or 0 for a channel that does not exist.
    return checkLine(channel, nullptr) && m_channels[static_cast<std::size_t>(channel)].lineHeld;
}

int SimulatedBox::lineReleases(int channel) const
{
    return checkLine(channel, nullptr) ? m_channels[static_cast<std::size_t>(channel)].lineReleases
                                       : 0;
}

int SimulatedBox::speechRestarts(int channel) const
{
    return checkLine(channel, nullptr)
               ? m_channels[static_cast<std::size_t>(channel)].speechRestarts
               : 0;
}

bool SimulatedBox::localHandsetOffHook(int channel) const
{
    return checkLine(channel, nullptr) && m_channels[static_cast<std::size_t>(channel)].offHook;
}

bool SimulatedBox::isRecording(int channel) const
{
    return std::any_of(m_recordings.begin(), m_recordings.end(),
                       [channel](const auto &entry) { return entry.second.channel == channel; });
}

QString SimulatedBox::recordingPath(int handle) const
{
    const auto found = m_recordings.find(handle);
    return found == m_recordings.end() ? QString() : found->second.recorder->path();
}

void SimulatedBox::pump()
{
    const QDateTime time = now();
    for (auto &[handle, recording] : m_recordings)
        recording.recorder->writeUntil(time);
}

void SimulatedBox::updatePumpTimer()
{
    // With no application object there is no timer, and recordings grow only through pump() or
    // close().
    if (!QCoreApplication::instance())
        return;
    if (!m_pumpTimer) {
        m_pumpTimer = new QTimer(this);
        m_pumpTimer->setInterval(PumpIntervalMs);
        connect(m_pumpTimer, &QTimer::timeout, this, &SimulatedBox::pump);
    }
    // The timer runs only while at least one recording is open.
    if (m_recordings.empty())
        m_pumpTimer->stop();
    else if (!m_pumpTimer->isActive())
        m_pumpTimer->start();
}

int SimulatedBox::openDevice()
{
    // Returns the number of boxes, or 0 when the box is unplugged or has no boxes; the device then
    // stays closed.
    if (!m_plugged || m_configuration.boxes < 1)
        return 0;
    m_open = true;
    return m_configuration.boxes;
}

int SimulatedBox::closeDevice(int box)
{
    // Only the close-all code is accepted; a single box cannot be closed.
    if (box != plx::CloseAllBoxes)
        return plx::ResultError;
    closeEverything();
    return 1;
}

int SimulatedBox::channelCount() const
{
    // Total channels of all boxes, for example 16 for 2x8; ResultError while closed.
    return m_open ? static_cast<int>(m_channels.size()) : plx::ResultError;
}

int SimulatedBox::startChannel(int channel)
{
    if (!openChannel(channel))
        return plx::ResultError;
    m_channels[static_cast<std::size_t>(channel)].started = true;
    return 1;
}

int SimulatedBox::releaseLine(int channel)
{
    if (!openChannel(channel))
        return plx::ResultError;
    Channel &line = m_channels[static_cast<std::size_t>(channel)];
    line.lineHeld = false;
    ++line.lineReleases;
    return 1;
}

int SimulatedBox::localHook(int channel) const
{
    if (!openChannel(channel))
        return plx::ResultError;
    return m_channels[static_cast<std::size_t>(channel)].offHook ? 1 : 0;
}

int SimulatedBox::parameter(int channel, int parameter) const
{
    if (!openChannel(channel))
        return plx::ResultError;
    if (parameter == plx::ParamMicrophoneLevel)
        return std::clamp(m_configuration.microphoneLevel, 0, 7);
    if (parameter == plx::ParamSpeakerLevel)
        return std::clamp(m_configuration.speakerLevel, 0, 16);
    return plx::ResultError;
}

int SimulatedBox::registerWindow(int channel, QObject *window)
{
    if (!openChannel(channel))
        return plx::ResultError;
    m_channels[static_cast<std::size_t>(channel)].window = window;
    return 1;
}

int SimulatedBox::takeEventRecord(int channel, void *buffer, int size) const
{
    if (!openChannel(channel))
        return plx::ResultError;
    const Channel &line = m_channels[static_cast<std::size_t>(channel)];
    // 0 means no event has been posted on this channel yet.
    if (!line.hasEvent)
        return 0;
    // A null buffer copies nothing and still returns 1; a negative size copies a whole record,
    // like 0.
    if (buffer) {
        // A size of 0 means a buffer of a whole record.
        const std::size_t length = size > 0 ? std::min<std::size_t>(static_cast<std::size_t>(size),
                                                                     sizeof(TVoiceBoxEvent))
                                            : sizeof(TVoiceBoxEvent);
        std::memcpy(buffer, &line.lastEvent, length);
    }
    return 1;
}

int SimulatedBox::lineFree(int channel) const
{
    if (!openChannel(channel))
        return plx::ResultError;
    return m_channels[static_cast<std::size_t>(channel)].lineHeld ? 0 : 1;
}

int SimulatedBox::startPlayback(int channel, const char *path)
{
    if (!openChannel(channel) || !path)
        return plx::ResultError;
    const QString name = QFile::decodeName(path);
    SF_INFO info{};
    // The file is opened only to check that libsndfile can read it. Nothing is played, and the
    // entry stays running until stopPlayback or a close. An unreadable file gives 0, not
    // ResultError.
    SNDFILE *file = sf_open(path, SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    // Playbacks and recordings share one counter, so their handles never clash until reset().
    const int handle = m_nextHandle++;
    m_playbackLog.push_back({channel, handle, name, false});
    // The map links a running handle to its log index; the log keeps stopped entries too.
    m_playbacks[handle] = static_cast<int>(m_playbackLog.size()) - 1;
    m_channels[static_cast<std::size_t>(channel)].lineHeld = true;
    return handle;
}

int SimulatedBox::stopPlayback(int channel, int handle)
{
    const auto found = m_playbacks.find(handle);
    // The handle must be running and belong to this channel; a second stop fails because its map
    // entry is gone.
    if (!openChannel(channel) || found == m_playbacks.end()
        || m_playbackLog[static_cast<std::size_t>(found->second)].channel != channel)
        return plx::ResultError;
    m_playbackLog[static_cast<std::size_t>(found->second)].stopped = true;
    m_playbacks.erase(found);
    return 1;
}

int SimulatedBox::startRecording(int channel, int format, int flags, const char *path)
{
    // Only flag values 0 to 3 pass, the combinations of echo cancel (1) and auto gain (2); the
    // flags have no other effect.
    if (!openChannel(channel) || !path || flags < 0 || flags > 3)
        return plx::ResultError;
    QString error;
    auto recorder = WaveRecorder::create(QFile::decodeName(path), format, now(), &error);
    // A format the recorder cannot write, or a file that cannot be created, gives 0.
    if (!recorder)
        return 0;
    const int handle = m_nextHandle++;
    m_recordings[handle] = Recording{channel, std::move(recorder)};
    m_channels[static_cast<std::size_t>(channel)].lineHeld = true;
    // Starts the pump timer when this is the first recording.
    updatePumpTimer();
    return handle;
}

int SimulatedBox::stopRecording(int channel, int handle)
{
    const auto found = m_recordings.find(handle);
    if (!openChannel(channel) || found == m_recordings.end() || found->second.channel != channel)
        return plx::ResultError;
    // Pads the file with silence up to now before closing it.
    found->second.recorder->close(now());
    m_recordings.erase(found);
    updatePumpTimer();
    return 1;
}

int SimulatedBox::restartSpeech(int channel)
{
    if (!openChannel(channel))
        return plx::ResultError;
    ++m_channels[static_cast<std::size_t>(channel)].speechRestarts;
    return 1;
}

} // namespace voicebox
