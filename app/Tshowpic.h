#pragma once

#include <QDialog>

class QLabel;

// A picture shown in a window of its own, closed by its button.
class Tshowpic : public QDialog {
    Q_OBJECT
public:
    Tshowpic(const QString &caption, const QPixmap &picture, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
};

// The picture of "首次登录须知": the steps of a first start, drawn in the program's font.
QPixmap FirstLoginNoticePicture();
