#pragma once

#include <QDialog>

class QLabel;
class TImgBtn;

// The about box "关于": the product, the service telephone, the messenger contact (twice),
// the home page and the company. The home page and the messenger labels and pictures open
// their pages.
class TFmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFmAbout(QWidget *parent = nullptr);

    void FormCreate();
    void lblHomePageClick();
    void lblQQ1Click();

    QLabel *lblProductname = nullptr;
    QLabel *lblTel = nullptr;
    QLabel *lblQQ1 = nullptr;
    QLabel *lblQQ2 = nullptr;
    QLabel *lblHomePage = nullptr;
    QLabel *lblCompany = nullptr;
    TImgBtn *Image1 = nullptr;
    TImgBtn *Image2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
