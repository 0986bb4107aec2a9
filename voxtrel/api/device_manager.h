#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/api/device_commands.h"
#include "voxtrel/audio/play_buffer_set.h"
#include "voxtrel/audio/play_file_set.h"
#include "voxtrel/audio/play_list.h"
#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/prompt_list.h"
#include "voxtrel/audio/record_data_sink.h"
#include "voxtrel/audio/record_file_writer.h"
#include "voxtrel/audio/sound_card.h"
#include "voxtrel/api/dial_tone_sources.h"
#include "voxtrel/device/dsp_channel.h"
#include "voxtrel/api/event_queue.h"
#include "voxtrel/api/line_control.h"
#include "voxtrel/api/line_state_machine.h"
#include "voxtrel/api/line_timers.h"
#include "voxtrel/api/record_path.h"
#include "voxtrel/api/echo_record_seams.h"
#include "voxtrel/audio/record_agc.h"
#include "voxtrel/device/device_layer.h"
#include "voxtrel/dsp/echo_canceller.h"
#include "voxtrel/dsp/speech/speech_recognizer.h"
#include "voxtrel/platform/named_lock.h"
#include "voxtrel/platform/program_folder.h"

namespace voxtrel {

// The one object behind every export: it opens and closes the box, owns the
// members that drive it and hands the device layer's status frames and
// recorded audio on. The library builds it when it is loaded and destroys it
// when unloaded.
class DeviceManager {
public:
    static constexpr const char *kLoadMutexName = "ZwTavlinkQ8LoadEventPelonix";
    static constexpr uint8_t kControlStart = 0x08;
    static constexpr uint8_t kControlOtherFamilies = 0x80;
    // Every open gives the line DTMF detector these.
    static constexpr float kOpenDtmfRatio = 0.75f;
    static constexpr int32_t kOpenDtmfMinimumPower = 6;

    DeviceManager();
    ~DeviceManager();
    DeviceManager(const DeviceManager &) = delete;
    DeviceManager &operator=(const DeviceManager &) = delete;

    // 1 when the box is open, else 0; with keepTrying the device threads
    // run without a box and report it when it is plugged in.
    int Open(int32_t modelFilter, int32_t keepTrying, int32_t serial);
    int Close();
    int ReInit();

    void OnStatusFrame(const uint8_t *frame, const device::StatusInfo &info);
    void OnRecordData(const device::RecordedBlock &block);

    int32_t DeviceTypeCode() const;
    int32_t DeviceCapabilities() const;
    // The virtual sound card's wave driver is installed on this system.
    bool AudioInstalled() const;

    bool BoxOpen() const { return m_boxOpen.load() != 0; }
    // Readiness and an open box: what most exports ask first.
    bool ReadyAndOpen() const;
    int32_t TelFunctionOff() const { return m_telFunctionOff.load(); }
    int32_t AudioExchangeOn() const { return m_audioExchangeOn.load(); }
    void SetAudioExchangeOn(int32_t on) { m_audioExchangeOn.store(on); }

    DspChannel &Dsp() { return m_dspChannel; }
    LineControl &Control() { return m_lineControl; }
    EventQueue &Events() { return m_eventQueue; }
    DialTones &Dial() { return m_dialTones; }
    audio::ToneBuilder &DialBuilder() { return m_dialTones.Builder(); }
    audio::RecordAgc &RecordGain() { return m_recordGain; }
    LineStateMachine &Line() { return m_line; }
    device::DeviceLayer &Layer() { return m_deviceLayer; }
    audio::PlayMixer &Mixer() { return m_playMixer; }
    audio::PlayBufferSet &PlayBuffers() { return m_playBuffers; }
    audio::PlayFileSet &PlayFiles() { return m_playFiles; }
    audio::PlayList &PlayList() { return m_playList; }
    audio::PromptList &Prompts() { return m_prompts; }
    audio::RecordFileWriter &RecordFiles() { return m_recordFiles; }
    audio::RecordDataSink &RecordSink() { return m_recordSink; }
    EchoCanceller &Echo() { return m_echoCanceller; }
    speech::SpeechRecognizer &Speech() { return m_speechRecognizer; }
    RecordPath &Recording() { return m_recordPath; }
    audio::SoundCard &SoundCard() { return m_soundCard; }

private:
    static void StatusThunk(const uint8_t *frame, const device::StatusInfo &info, void *user);
    static void RecordThunk(const device::RecordedBlock &block, void *user);
    static int ResultThunk(int32_t code, const char *text, int32_t length, void *user);

    void StartSoundCardBridge(bool taskCreateFound);

    // The device commands go to the open box through the device layer.
    class LayerCommands : public DeviceCommands {
    public:
        explicit LayerCommands(device::DeviceLayer &layer) : m_layer(layer) {}
        bool FramedAudio() override { return m_layer.FramedAudio(); }
        void Send(DeviceCommand command) override
        {
            m_layer.SendDeviceCommand(static_cast<uint8_t>(command));
        }
        void LineSeized(bool seized) override { m_layer.FramedEcho().SetLineSeized(seized); }

    private:
        device::DeviceLayer &m_layer;
    };

    // The device layer lives longest: its threads call into the members.
    device::DeviceLayer m_deviceLayer;

    DspChannel m_dspChannel;
    LineControl m_lineControl;
    audio::PlayMixer m_playMixer;
    audio::PlayBufferSet m_playBuffers{m_playMixer};
    audio::RecordFileWriter m_recordFiles;
    audio::RecordDataSink m_recordSink;
    // The filter adapts for the library's whole life; the canceller around it
    // is reset at every open.
    EchoFilter m_echoFilter;
    EchoCanceller m_echoCanceller{m_echoFilter};
    EventQueue m_eventQueue;
    audio::PlayFileSet m_playFiles{m_playMixer, m_eventQueue};
    audio::PlayList m_playList{m_playMixer, m_eventQueue};
    audio::PromptList m_prompts{platform::HostProgramFolder()};
    audio::RecordAgc m_recordGain;
    audio::SoundCard m_soundCard{m_playMixer};
    DialToneSources m_dialTones{
        audio::DialTargets{&m_lineControl, &m_eventQueue, &m_playMixer, &m_dspChannel},
        m_recordGain};
    LayerCommands m_deviceCommands{m_deviceLayer};
    LineTimers m_timers;
    speech::SpeechRecognizer m_speechRecognizer;

    std::atomic<int32_t> m_boxOpen{0};
    std::atomic<int32_t> m_closed{1};
    std::atomic<int32_t> m_telFunctionOff{0};
    std::atomic<int32_t> m_audioExchangeOn{1};
    platform::NamedLock m_loadMutex;
    // Built last: it acts on the members above.
    LineStateMachine m_line;
    EchoRecordSeams m_recordSeams{m_echoCanceller, m_deviceLayer, m_speechRecognizer};
    RecordPath m_recordPath{RecordPathParts{
        m_dspChannel, m_dialTones, m_eventQueue, m_recordFiles, m_recordSink, m_recordSeams,
        m_audioExchangeOn,
        [this](const uint8_t *block, int32_t length) { m_line.WriteDiagnostic(block, length); }}};
};

// The library's one device manager.
DeviceManager &Manager();

} // namespace voxtrel
