/*
 * Builds the device settings frame as a vertical stack of named widgets. Each constructor stores
 * itself in a function-static QPointer, which VoiceDevicePanel reads. Because QPointer clears
 * itself when the panel is destroyed, the accessor then returns null.
 */
#include "calls/voice_device_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QPointer<TVoiceDevicePanel> &currentPanel()
{
    // Only one panel is tracked; constructing a second one replaces the first.
    static QPointer<TVoiceDevicePanel> panel;
    return panel;
}

template <typename Widget>
Widget *named(Widget *widget, const char *name, QLayout *layout)
{
    // The order of the calls to this helper fixes the top-to-bottom order of the widgets.
    widget->setObjectName(QString::fromLatin1(name));
    layout->addWidget(widget);
    return widget;
}

} // namespace

TVoiceDevicePanel::TVoiceDevicePanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel6"));
    auto *layout = new QVBoxLayout(this);
    recfileformat = named(new QComboBox(this), "recfileformat", layout);
    doplaymux = named(new QComboBox(this), "doplaymux", layout);
    MicTrackBar = named(new QSlider(Qt::Horizontal, this), "MicTrackBar", layout);
    EjTrackBar = named(new QSlider(Qt::Horizontal, this), "EjTrackBar", layout);
    channellist = named(new QListWidget(this), "channellist", layout);
    fileecho = named(new QCheckBox(QStringLiteral("回音抵消"), this), "fileecho", layout);
    fileagc = named(new QCheckBox(QStringLiteral("自动增益"), this), "fileagc", layout);
    autoLy = named(new QCheckBox(QStringLiteral("拨打和接听自动录音"), this), "autoLy", layout);
    // Checked at start, so calls are recorded unless the box is unticked.
    autoLy->setChecked(true);
    currentPanel() = this;
}

TVoiceDevicePanel::~TVoiceDevicePanel() = default;

int TVoiceDevicePanel::selectedChannel() const
{
    // currentRow is -1 when no row is selected, which becomes channel 0.
    return std::max(0, channellist->currentRow());
}

TVoiceDevicePanel *VoiceDevicePanel()
{
    return currentPanel().data();
}
