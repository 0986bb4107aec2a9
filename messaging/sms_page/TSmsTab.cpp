/*
 * Builds the SMS tab: a side column of three buttons beside a six-page stacked notebook whose page
 * 0 is a TSmsSendPage and whose pages 1 to 5 are bare widgets. The constructor hands notebook page
 * 2 to the send page as its phrase page. The three click handlers turn the notebook, and the first
 * two also trigger the send page's mode actions and write MainWindowState.SendMode.
 */
#include "messaging/sms_page/TSmsTab.h"

#include "core/main_window_state.h"
#include "messaging/sms_page/TSmsSendPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int NotebookPageCount = 6;
constexpr int PhrasePageIndex = 2;
constexpr int ReceivedPageIndex = 5;

} // namespace

TSmsTab::TSmsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SmsTab"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *side = new QWidget(this);
    side->setObjectName(QStringLiteral("SmsSideMenu"));
    auto *sideLayout = new QVBoxLayout(side);
    bsSkinXFormButton1 = new QPushButton(QStringLiteral("发送普通短信"), side);
    bsSkinXFormButton1->setObjectName(QStringLiteral("bsSkinXFormButton1"));
    bsSkinXFormButton15 = new QPushButton(QStringLiteral("发送个性短信"), side);
    bsSkinXFormButton15->setObjectName(QStringLiteral("bsSkinXFormButton15"));
    bsSkinXFormButton17 = new QPushButton(QStringLiteral("回复短信       "), side);
    bsSkinXFormButton17->setObjectName(QStringLiteral("bsSkinXFormButton17"));
    for (QPushButton *button : {bsSkinXFormButton1, bsSkinXFormButton15, bsSkinXFormButton17}) {
        button->setMinimumHeight(36);
        sideLayout->addWidget(button);
    }
    sideLayout->addStretch();
    layout->addWidget(side);

    bsSkinNotebook1 = new QStackedWidget(this);
    bsSkinNotebook1->setObjectName(QStringLiteral("bsSkinNotebook1"));
    sendPage = new TSmsSendPage(bsSkinNotebook1);
    bsSkinNotebook1->addWidget(sendPage);
    // Pages are added in order, so each page's index equals its stack index; each bare page gets
    // an empty vertical layout.
    for (int index = 1; index < NotebookPageCount; ++index) {
        auto *page = new QWidget(bsSkinNotebook1);
        page->setObjectName(QStringLiteral("bsSkinNotebook1Page%1").arg(index));
        new QVBoxLayout(page);
        bsSkinNotebook1->addWidget(page);
    }
    // PhrasePageIndex must stay below NotebookPageCount, or widget() returns null and the send
    // page gets no phrase page.
    sendPage->setPhrasePage(bsSkinNotebook1->widget(PhrasePageIndex));
    layout->addWidget(bsSkinNotebook1, 1);

    connect(bsSkinXFormButton1, &QPushButton::clicked, this, &TSmsTab::bsSkinXFormButton1Click);
    connect(bsSkinXFormButton15, &QPushButton::clicked, this, &TSmsTab::bsSkinXFormButton15Click);
    connect(bsSkinXFormButton17, &QPushButton::clicked, this, &TSmsTab::bsSkinXFormButton17Click);
}

void TSmsTab::bsSkinXFormButton1Click()
{
    bsSkinNotebook1->setCurrentIndex(0);
    // SendMode is written after the ordinary action runs, so code run by that action still sees
    // the previous mode; the personalised handler below writes it before triggering.
    sendPage->actSendSMS->trigger();
    MainWindowState.SendMode = QStringLiteral("pt");
}

void TSmsTab::bsSkinXFormButton15Click()
{
    bsSkinNotebook1->setCurrentIndex(0);
    sendPage->btnSetDsTime->setVisible(true);
    MainWindowState.SendMode = QStringLiteral("gx");
    sendPage->actSendCustomSMS->trigger();
}

void TSmsTab::bsSkinXFormButton17Click()
{
    bsSkinNotebook1->setCurrentIndex(ReceivedPageIndex);
}
