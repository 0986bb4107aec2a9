#pragma once

#include <QWidget>

class QPushButton;
class QStackedWidget;
class TSmsSendPage;

// The SMS tab's side menu and notebook; page 0 is the send page, pages 1 to 5 wait for the
// records, phrases, holidays and the rest.
class TSmsTab : public QWidget {
    Q_OBJECT
public:
    explicit TSmsTab(QWidget *parent = nullptr);

    void bsSkinXFormButton1Click();
    void bsSkinXFormButton15Click();
    void bsSkinXFormButton17Click();

    QPushButton *bsSkinXFormButton1 = nullptr;
    QPushButton *bsSkinXFormButton15 = nullptr;
    QPushButton *bsSkinXFormButton17 = nullptr;
    QStackedWidget *bsSkinNotebook1 = nullptr;
    TSmsSendPage *sendPage = nullptr;
};
