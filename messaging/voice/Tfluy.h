#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class SoundRecorder;

// "选择录制语音文件": records a voice file, or picks one, and checks its size.
class Tfluy : public QDialog {
    Q_OBJECT
public:
    explicit Tfluy(QWidget *parent = nullptr);
    ~Tfluy() override;

    void FormCreate();
    void BtStartClick();
    void BtStopClick();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void bsSkinButton3Click();
    void bsSkinButton4Click();
    void bsSkinButton5Click();

    // Shows the size of the file named by Label1; red, and "确认" disabled, when too large.
    void CheckFileSize();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *BtStart = nullptr;
    QPushButton *BtStop = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QPushButton *bsSkinButton4 = nullptr;
    QPushButton *bsSkinButton5 = nullptr;

private:
    void startOutsideRecorder();

    std::unique_ptr<SoundRecorder> m_recorder;
};

// A size as "#.## GB", "#.## MB", "#.## KB" or "#.## bytes".
QString FileSizeText(qint64 size);
// A new recording's path: "wavfile/wav" + stamp + ".wav" under the program folder, with
// "-2", "-3"... before ".wav" when that name is taken.
QString NewRecordingPath(const QString &stamp);
