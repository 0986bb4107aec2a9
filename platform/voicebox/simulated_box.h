#pragma once

#include "platform/voicebox/plx.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QTimer;
class WaveRecorder;

namespace voicebox {

struct BoxConfiguration {
    int boxes = 1;
    int channelsPerBox = 2;
    int microphoneLevel = 4;
    int speakerLevel = 10;
};

struct PlaybackEntry {
    int channel = 0;
    int handle = 0;
    QString path;
    bool stopped = false;
};

// The simulated voice box behind the PLX_ functions. Its control side makes a line behave
// like a real one (rings, hook changes, tones, far-end answers) and posts the events to the
// window each channel registered. Lives on the user-interface thread.
class SimulatedBox final : public QObject {
public:
    static SimulatedBox &instance();

    // A plugged, closed box of the given shape with nothing recorded or logged (tests).
    void reset(const BoxConfiguration &configuration = BoxConfiguration());
    // The program's clock to the millisecond; recordings grow with it.
    QDateTime now() const;

    // Control side; channels are 0-based. False, with the reason in *error, when the box is
    // unplugged or has no such channel.
    void plug(const BoxConfiguration &configuration);
    void unplug();
    bool ring(int channel, const QString &callerId, QString *error = nullptr);
    bool localOffHook(int channel, QString *error = nullptr);
    bool localOnHook(int channel, QString *error = nullptr);
    bool missedCall(int channel, QString *error = nullptr);
    bool dialTone(int channel, QString *error = nullptr);
    bool localDial(int channel, const QString &digits, QString *error = nullptr);
    bool ringBack(int channel, QString *error = nullptr);
    bool remotePickUp(int channel, QString *error = nullptr);
    bool remoteHangUp(int channel, QString *error = nullptr);
    bool busy(int channel, QString *error = nullptr);
    bool dialEnd(int channel, QString *error = nullptr);
    bool speech(int channel, const QString &text, QString *error = nullptr);

    // What the box did, for tests and the control program's status.
    bool isPlugged() const { return m_plugged; }
    bool isOpen() const { return m_open; }
    int configuredChannels() const;
    bool channelStarted(int channel) const;
    bool lineHeld(int channel) const;
    int lineReleases(int channel) const;
    int speechRestarts(int channel) const;
    bool localHandsetOffHook(int channel) const;
    bool isRecording(int channel) const;
    QString recordingPath(int handle) const;
    const std::vector<PlaybackEntry> &playbackLog() const { return m_playbackLog; }
    int postedEvents() const { return m_postedEvents; }
    // Writes every running recording up to now; a timer does it while recordings run.
    void pump();

    // Library side, as the PLX_ functions expose it.
    int openDevice();
    int closeDevice(int box);
    int channelCount() const;
    int startChannel(int channel);
    int releaseLine(int channel);
    int localHook(int channel) const;
    int parameter(int channel, int parameter) const;
    int registerWindow(int channel, QObject *window);
    int takeEventRecord(int channel, void *buffer, int size) const;
    int lineFree(int channel) const;
    int startPlayback(int channel, const char *path);
    int stopPlayback(int channel, int handle);
    int startRecording(int channel, int format, int flags, const char *path);
    int stopRecording(int channel, int handle);
    int restartSpeech(int channel);

private:
    struct Channel {
        bool started = false;
        bool offHook = false;
        bool lineHeld = false;
        int lineReleases = 0;
        int speechRestarts = 0;
        QPointer<QObject> window;
        TVoiceBoxEvent lastEvent;
        bool hasEvent = false;
    };
    struct Recording {
        int channel = 0;
        std::unique_ptr<WaveRecorder> recorder;
    };

    SimulatedBox();
    ~SimulatedBox() override;
    bool checkLine(int channel, QString *error) const;
    bool openChannel(int channel) const;
    bool post(int channel, VoiceBoxEventType type, const QString &data, QString *error);
    void closeEverything();
    void updatePumpTimer();

    BoxConfiguration m_configuration;
    bool m_plugged = true;
    bool m_open = false;
    std::vector<Channel> m_channels;
    std::map<int, Recording> m_recordings;
    std::map<int, int> m_playbacks;
    std::vector<PlaybackEntry> m_playbackLog;
    int m_nextHandle = 1;
    int m_sequence = 0;
    int m_postedEvents = 0;
    QTimer *m_pumpTimer = nullptr;
};

} // namespace voicebox
