/*
 * Builds the web and voice message tab: a fixed-width side menu with one button, and a tab widget
 * holding the voice page, its send records and the web-message page. At start the web-message page
 * is the only visible tab, and the side button swaps in the voice tabs. TVoiceWebLists is built
 * last, over both pages' number-list widgets, and receives the four signature fields as copies.
 */
#include "messaging/voice/TVoiceWebTab.h"

#include "messaging/voice/TVoicePage.h"
#include "messaging/voice/TVoiceRecordsPage.h"

#include <QFrame>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TVoiceWebTab::TVoiceWebTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VoiceWebTab"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("VoiceWebSideMenu"));
    // The side menu is fixed at 130 pixels, and the tab pages take the remaining width.
    side->setFixedWidth(130);
    auto *sideLayout = new QVBoxLayout(side);
    bsSkinXFormButton27 = new QPushButton(QStringLiteral("发送语音信息"), side);
    bsSkinXFormButton27->setObjectName(QStringLiteral("bsSkinXFormButton27"));
    bsSkinXFormButton27->setMinimumHeight(36);
    sideLayout->addWidget(bsSkinXFormButton27);
    sideLayout->addStretch();
    layout->addWidget(side);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("VoiceWebPages"));
    layout->addWidget(pages, 1);
    bsSkinTabSheet29 = new TVoicePage(pages);
    bsSkinTabSheet34 = new TVoiceRecordsPage(pages);
    // Must run before the addTab calls and before TVoiceWebLists is built, because it creates
    // bsSkinTabSheet30, bsSkinEdit15, bsSkinEdit17 and webNumbers.
    buildWebMessagePage();
    pages->addTab(bsSkinTabSheet29, QStringLiteral("语音短信发送"));
    pages->addTab(bsSkinTabSheet34, QStringLiteral("语音短信发送记录"));
    pages->addTab(bsSkinTabSheet30, QStringLiteral("网信发送"));
    // The voice tabs show after "发送语音信息"; the web-message page is the one at start.
    pages->setTabVisible(pages->indexOf(bsSkinTabSheet29), false);
    pages->setTabVisible(pages->indexOf(bsSkinTabSheet34), false);
    // Set explicitly because the first tab added, the voice page, is now hidden.
    pages->setCurrentWidget(bsSkinTabSheet30);

    // Both number-list widget sets come from pages built above, so this line needs the voice page
    // and buildWebMessagePage to have run first.
    lists = new TVoiceWebLists(bsSkinTabSheet29->numbers, webNumbers, this);
    // Each page has two signature fields: the visible read-only one and the hidden one.
    for (QLineEdit *copy : {bsSkinTabSheet29->bsSkinEdit13, bsSkinTabSheet29->bsSkinEdit14,
                            bsSkinEdit15, bsSkinEdit17})
        lists->addSignatureCopy(copy);
    connect(bsSkinXFormButton27, &QPushButton::clicked, this,
            &TVoiceWebTab::bsSkinXFormButton27Click);
}

void TVoiceWebTab::buildWebMessagePage()
{
    bsSkinTabSheet30 = new QWidget(pages);
    bsSkinTabSheet30->setObjectName(QStringLiteral("bsSkinTabSheet30"));
    auto *layout = new QVBoxLayout(bsSkinTabSheet30);
    layout->setContentsMargins(4, 4, 4, 0);
    auto *signature = new QHBoxLayout;
    signature->addWidget(new QLabel(QStringLiteral("短信签名"), bsSkinTabSheet30));
    signature->addWidget(new QLabel(QStringLiteral("【"), bsSkinTabSheet30));
    bsSkinEdit15 = new QLineEdit(bsSkinTabSheet30);
    bsSkinEdit15->setObjectName(QStringLiteral("bsSkinEdit15"));
    bsSkinEdit15->setReadOnly(true);
    bsSkinEdit15->setMaximumWidth(140);
    signature->addWidget(bsSkinEdit15);
    signature->addWidget(new QLabel(QStringLiteral("】"), bsSkinTabSheet30));
    signature->addStretch();
    bsSkinEdit17 = new QLineEdit(bsSkinTabSheet30);
    bsSkinEdit17->setObjectName(QStringLiteral("bsSkinEdit17"));
    bsSkinEdit17->setReadOnly(true);
    bsSkinEdit17->setVisible(false);
    layout->addLayout(signature);

    // The web list gets its own enable callback. That callback covers only list controls, since
    // this page has no send or schedule buttons.
    webNumbers = BuildVoiceWebList(WebMessageListKind, bsSkinTabSheet30,
                                   [this](bool enabled) { enableWebMessageControls(enabled); });
    layout->addWidget(webNumbers.group, 1);
    auto *status = new QFrame(bsSkinTabSheet30);
    status->setFrameShape(QFrame::StyledPanel);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 1, 4, 1);
    // The count panel is moved into this page's status bar and right-aligned after a stretch.
    webNumbers.countPanel->setParent(status);
    statusLayout->addStretch();
    statusLayout->addWidget(webNumbers.countPanel);
    layout->addWidget(status);
}

void TVoiceWebTab::enableWebMessageControls(bool enabled)
{
    const QList<QWidget *> controls = {
        webNumbers.edit,          webNumbers.inputButton,   webNumbers.importButton,
        webNumbers.deleteButton,  webNumbers.clearButton,   webNumbers.duplicateButton,
        webNumbers.invalidButton, webNumbers.exportButton,  webNumbers.queryBox,
    };
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

void TVoiceWebTab::bsSkinXFormButton27Click()
{
    // Only the voice tabs: the web-message, conference and their records' tabs go.
    for (int index = 0; index < pages->count(); ++index) {
        QWidget *page = pages->widget(index);
        pages->setTabVisible(index, page == bsSkinTabSheet29 || page == bsSkinTabSheet34);
    }
    pages->setCurrentWidget(bsSkinTabSheet29);
}

void TVoiceWebTab::showVoicePage()
{
    // Changes only the current page and leaves tab visibility as it is.
    pages->setCurrentWidget(bsSkinTabSheet29);
}

void TVoiceWebTab::showWebMessagePage()
{
    pages->setCurrentWidget(bsSkinTabSheet30);
}
