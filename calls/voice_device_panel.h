#pragma once

#include <QFrame>

class QCheckBox;
class QComboBox;
class QListWidget;
class QSlider;

// The device settings of the call-management page ("Panel6"). The call list covers it, so
// users never reach it and its start values are in force.
class TVoiceDevicePanel final : public QFrame {
    Q_OBJECT
public:
    explicit TVoiceDevicePanel(QWidget *parent = nullptr);
    ~TVoiceDevicePanel() override;

    // The channel of the selected line of channellist; 0 when none is selected.
    int selectedChannel() const;

    QComboBox *recfileformat = nullptr;
    QComboBox *doplaymux = nullptr;
    QSlider *MicTrackBar = nullptr;
    QSlider *EjTrackBar = nullptr;
    QListWidget *channellist = nullptr;
    QCheckBox *fileecho = nullptr;
    QCheckBox *fileagc = nullptr;
    // "拨打和接听自动录音": call recording on.
    QCheckBox *autoLy = nullptr;
    // The window the box posts its events to.
    QObject *eventWindow = nullptr;
};

// The panel of the main window; null while there is none.
TVoiceDevicePanel *VoiceDevicePanel();
