#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The largest picture file the upload takes (the note says 50KB; the provider takes this).
inline constexpr qint64 PictureUploadLimit = 60000;

// "图片上传": picks a JPEG picture, uploads it to the provider and hands back its address.
class TFsctpwj : public QDialog {
    Q_OBJECT
public:
    explicit TFsctpwj(QWidget *parent = nullptr);

    void bsSkinButton158Click();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void bsSkinButton3Click();
    // The uploaded picture's address once "确认插入图片" is enabled.
    QString pictureUrl() const;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *bsSkinButton158 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
};

// The img element of a picture address, the address HTML-escaped.
QString ImageElement(const QString &url);
// The upload reply's element text, letter case kept and blanks trimmed; empty when missing.
QString UploadReplyElement(const QString &reply, const QString &name);
