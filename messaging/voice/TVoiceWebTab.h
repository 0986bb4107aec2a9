#pragma once

#include "messaging/voice/voice_web_lists.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TVoicePage;
class TVoiceRecordsPage;

// The tab "    网语信管理  ": its side buttons and its pages, the voice page and its records
// and the web-message page with its number list.
class TVoiceWebTab : public QWidget {
    Q_OBJECT
public:
    explicit TVoiceWebTab(QWidget *parent = nullptr);

    void bsSkinXFormButton27Click();
    // Brings the voice page, or the web-message page, to the front.
    void showVoicePage();
    void showWebMessagePage();
    // Enables or disables the web-message page's controls together.
    void enableWebMessageControls(bool enabled);

    QPushButton *bsSkinXFormButton27 = nullptr;
    QTabWidget *pages = nullptr;
    TVoicePage *bsSkinTabSheet29 = nullptr;
    TVoiceRecordsPage *bsSkinTabSheet34 = nullptr;
    QWidget *bsSkinTabSheet30 = nullptr;
    QLineEdit *bsSkinEdit15 = nullptr;
    QLineEdit *bsSkinEdit17 = nullptr;
    VoiceWebListWidgets webNumbers;
    TVoiceWebLists *lists = nullptr;

private:
    void buildWebMessagePage();
};
