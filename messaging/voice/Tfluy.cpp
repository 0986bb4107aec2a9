/*
 * A modal chooser for the voice file. The user either records with the built-in SoundRecorder,
 * starts an outside recorder named in system.ini, or picks an existing mp3 or wav. Each route that
 * yields a file writes its path into Label1 and runs CheckFileSize. That shows the size in Label6
 * and disables the confirm button above VoiceFileLimit. Confirm accepts only when Label1 names an
 * existing file, and the caller reads Label1 after Accepted.
 */
#include "messaging/voice/Tfluy.h"

#include "core/ini_file.h"
#include "core/private_files.h"
#include "core/session.h"
#include "data/timestamp.h"
#include "messaging/voice/TVoicePage.h"
#include "platform/sound/sound_recorder.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

using vcl::named;
using vcl::button;

const QString TooLargeText = QStringLiteral("       文件超过1MB，不能发送。");
// The system.ini key that names the outside sound recorder.
const QString RecorderKey = QStringLiteral("recorder");

// Up to two decimals, trailing zeros dropped.
QString decimals(double value)
{
    // The fixed format always leaves a decimal point, so the zero-stripping loop stops there and
    // never removes integer zeros. For example, 2.00 becomes 2. and then 2, and 1.50 becomes 1.5.
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

void recordingFailure(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
}

} // namespace

QString FileSizeText(qint64 size)
{
    constexpr double KiB = 1024.0;
    // Each bound is strict, so exactly 1048576 bytes still shows in KB, as 1024 KB.
    if (size > 1024LL * 1024 * 1024)
        return decimals(size / (KiB * KiB * KiB)) + QStringLiteral(" GB");
    if (size > 1024LL * 1024)
        return decimals(size / (KiB * KiB)) + QStringLiteral(" MB");
    // Up to 1024 bytes are shown as bytes. For example, 1536 bytes shows as 1.5 KB.
    if (size <= 1024)
        return decimals(static_cast<double>(size)) + QStringLiteral(" bytes");
    return decimals(size / KiB) + QStringLiteral(" KB");
}

QString NewRecordingPath(const QString &stamp)
{
    // Recordings go into the wavfile folder under the program folder, named by the stamp.
    const QString base = Session.AppPath + QStringLiteral("wavfile/wav") + stamp;
    QString path = base + QStringLiteral(".wav");
    // If the name is taken, -2, -3 and so on are tried until a free name is found: wav<stamp>.wav,
    // then wav<stamp>-2.wav.
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = base + QStringLiteral("-%1.wav").arg(copy);
    return path;
}

Tfluy::Tfluy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fluy"));
    setWindowTitle(QStringLiteral("选择录制语音文件"));
    resize(575, 388);
    auto *layout = new QVBoxLayout(this);

    auto *file = new QHBoxLayout;
    Label2 = named(new QLabel(QStringLiteral("语音文件："), this), "Label2");
    Label1 = named(new QLabel(this), "Label1");
    Label1->setWordWrap(true);
    file->addWidget(Label2);
    file->addWidget(Label1, 1);
    layout->addLayout(file);
    Label3 = named(new QLabel(QStringLiteral("文件格式：  mp3,wav "), this), "Label3");
    Label4 = named(new QLabel(QStringLiteral("文件大小：  10240KB /1MB"), this), "Label4");
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    auto *current = new QHBoxLayout;
    Label5 = named(new QLabel(QStringLiteral("当前文件："), this), "Label5");
    Label6 = named(new QLabel(this), "Label6");
    current->addWidget(Label5);
    current->addWidget(Label6, 1);
    layout->addLayout(current);

    auto *own = new QGroupBox(QStringLiteral("使用Quenlow系统录音"), this);
    auto *ownLayout = new QHBoxLayout(own);
    BtStart = button(QStringLiteral("开始录音"), "BtStart", own);
    BtStop = button(QStringLiteral("停止录音"), "BtStop", own);
    ownLayout->addWidget(BtStart);
    ownLayout->addWidget(BtStop);
    ownLayout->addStretch();
    layout->addWidget(own);

    auto *others = new QGroupBox(QStringLiteral("使用其他录音系统"), this);
    auto *othersLayout = new QHBoxLayout(others);
    bsSkinButton1 = button(QStringLiteral("调用系统录音机"), "bsSkinButton1", others);
    bsSkinButton2 = button(QStringLiteral("调用XP录音机"), "bsSkinButton2", others);
    bsSkinButton3 = button(QStringLiteral("选择语音文件"), "bsSkinButton3", others);
    othersLayout->addWidget(bsSkinButton1);
    othersLayout->addWidget(bsSkinButton2);
    othersLayout->addWidget(bsSkinButton3);
    othersLayout->addStretch();
    layout->addWidget(others);
    layout->addStretch();

    auto *closing = new QHBoxLayout;
    bsSkinButton4 = button(QStringLiteral("确认"), "bsSkinButton4", this);
    bsSkinButton5 = button(QStringLiteral("取消"), "bsSkinButton5", this);
    closing->addStretch();
    closing->addWidget(bsSkinButton4);
    closing->addWidget(bsSkinButton5);
    layout->addLayout(closing);

    connect(BtStart, &QPushButton::clicked, this, &Tfluy::BtStartClick);
    connect(BtStop, &QPushButton::clicked, this, &Tfluy::BtStopClick);
    connect(bsSkinButton1, &QPushButton::clicked, this, &Tfluy::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &Tfluy::bsSkinButton2Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &Tfluy::bsSkinButton3Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &Tfluy::bsSkinButton4Click);
    connect(bsSkinButton5, &QPushButton::clicked, this, &Tfluy::bsSkinButton5Click);
    // Runs last, after every button exists.
    FormCreate();
}

Tfluy::~Tfluy() = default;

void Tfluy::FormCreate()
{
    // The result starts as Rejected, and only bsSkinButton4Click accepts.
    setResult(QDialog::Rejected);
    // Stop is usable only while a recording runs.
    BtStop->setEnabled(false);
}

void Tfluy::BtStartClick()
{
    QString error;
    // A fresh recorder is made each time. The folder must exist first, and if it cannot be made,
    // start is never attempted.
    m_recorder = std::make_unique<SoundRecorder>();
    const QString folder = Session.AppPath + QStringLiteral("wavfile");
    if (!MakePrivateFolder(folder) || !m_recorder->start(NewRecordingPath(TimestampText()), &error)) {
        // On failure the recorder is dropped and the buttons return to idle. Only a fixed message
        // is shown, not the error text from start.
        m_recorder.reset();
        BtStart->setEnabled(true);
        BtStop->setEnabled(false);
        recordingFailure(QStringLiteral("媒体设备初始化失败！"));
        return;
    }
    BtStart->setEnabled(false);
    BtStop->setEnabled(true);
}

void Tfluy::BtStopClick()
{
    QString error;
    // With no running recorder, saved is false and the failure message shows.
    const bool saved = m_recorder && m_recorder->stop(&error);
    // The path is read before reset destroys the recorder.
    const QString path = m_recorder ? m_recorder->path() : QString();
    m_recorder.reset();
    BtStart->setEnabled(true);
    BtStop->setEnabled(false);
    if (!saved) {
        recordingFailure(QStringLiteral("保存声音文件出错!"));
        return;
    }
    vcl::MessageBox(QStringLiteral("声音录制完毕!"), QStringLiteral("信息"));
    Label1->setText(path);
    CheckFileSize();
}

void Tfluy::startOutsideRecorder()
{
    // Named in system.ini and started without a shell; nothing from the program folder.
    const QString setting =
        IniFile(Session.AppPath + QStringLiteral("system.ini"))
            .readString(QStringLiteral("system"), RecorderKey, QString())
            .trimmed();
    // An absolute setting must be executable. A bare name is searched for with findExecutable. An
    // empty setting, or a name that is not found, leaves program empty.
    const QString program =
        setting.isEmpty() ? QString()
        : QFileInfo(setting).isAbsolute()
            ? (QFileInfo(setting).isExecutable() ? setting : QString())
            : QStandardPaths::findExecutable(setting);
    // The program starts detached with no arguments. A failed start shows the same warning as a
    // missing program.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        vcl::MessageBox(QStringLiteral("没有找到录音机程序。请在 system.ini 的 recorder 项中"
                                       "填写录音机程序，或用“开始录音”录制。"),
                        vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Warning);
    }
}

// Both outside-recorder buttons start the same program named in system.ini.
void Tfluy::bsSkinButton1Click()
{
    startOutsideRecorder();
}

void Tfluy::bsSkinButton2Click()
{
    startOutsideRecorder();
}

void Tfluy::bsSkinButton3Click()
{
    const QString path = vcl::OpenFileName(QStringLiteral("语音文件"),
                                           QStringLiteral("*.MP3 .WAV (*.mp3 *.MP3 *.wav *.WAV)"));
    // An empty path means the file dialog was cancelled, so Label1 keeps its old path.
    if (path.isEmpty())
        return;
    Label1->setText(path);
    CheckFileSize();
}

void Tfluy::CheckFileSize()
{
    const QFileInfo file(Label1->text());
    // A missing or unreadable path counts as 0 bytes and passes the size check. bsSkinButton4Click
    // still refuses a path that is not a file.
    const qint64 size = file.isFile() && file.isReadable() ? file.size() : 0;
    Label6->setStyleSheet(QStringLiteral("color: black;"));
    bsSkinButton4->setEnabled(true);
    // The limit is 1040000 bytes, just under 1 MiB. For example, a 1045000-byte file shows as
    // 1020.51 KB followed by the too-large text in red.
    if (size <= VoiceFileLimit) {
        Label6->setText(FileSizeText(size));
        return;
    }
    Label6->setStyleSheet(QStringLiteral("color: red;"));
    Label6->setText(FileSizeText(size) + TooLargeText);
    bsSkinButton4->setEnabled(false);
}

void Tfluy::bsSkinButton4Click()
{
    // The path must be non-empty and name a regular file. Otherwise Label1 is cleared and the user
    // is asked to record again.
    if (!Label1->text().isEmpty() && QFileInfo(Label1->text()).isFile()) {
        accept();
        return;
    }
    Label1->clear();
    vcl::MessageBox(QStringLiteral("文件不存在，请用系统录音软件重新录制！"), vcl::CaptionNotice);
}

void Tfluy::bsSkinButton5Click()
{
    reject();
}
