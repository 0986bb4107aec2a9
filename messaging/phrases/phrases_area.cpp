/*
 * Hooks the phrase library and the holiday list into the main window's SMS tab. AttachPhrasesArea
 * registers a main-window extension. When the extension runs, it builds both pages, places them on
 * notebook pages, adds side buttons gated by operator rights, and wires the send page's save
 * button to the add-phrase dialog. A one-shot event filter delays loading the tree and holidays
 * until the window's first Show.
 */
#include "messaging/phrases/phrases_area.h"

#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "messaging/phrases/TFmAddPharse.h"
#include "messaging/phrases/THolidayPage.h"
#include "messaging/phrases/TPhrasePage.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/vcl/dialogs.h"

#include <QEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Notebook indexes of the two pages; the side buttons switch to these indexes.
constexpr int PhrasePageIndex = 2;
constexpr int HolidayPageIndex = 3;

template <typename Page>
Page *placeOnPage(TSmsTab &tab, int index, Page *page)
{
    // The page is reparented into the existing notebook page and fills it edge to edge; the holder
    // is expected to have a layout already.
    QWidget *holder = tab.bsSkinNotebook1->widget(index);
    page->setParent(holder);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    holder->layout()->addWidget(page);
    return page;
}

// A side button that shows a notebook page when the operator holds its right.
void addSideButton(TSmsTab &tab, const QString &caption, const char *name, Right right,
                   const QString &refusal, int index)
{
    // Without the side menu or a vertical layout in it, no button is added.
    auto *side = tab.findChild<QWidget *>(QStringLiteral("SmsSideMenu"));
    auto *layout = side ? qobject_cast<QVBoxLayout *>(side->layout()) : nullptr;
    if (!layout)
        return;
    auto *button = new QPushButton(caption, side);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(36);
    // Above the closing stretch.
    layout->insertWidget(layout->count() - 1, button);
    QObject::connect(button, &QPushButton::clicked, &tab,
                     [notebook = tab.bsSkinNotebook1, right, refusal, index] {
                         // The lambda holds copies of notebook, right, refusal and index; the page
                         // changes only when CheckRight returns true.
                         if (Services().CheckRight(right, refusal))
                             notebook->setCurrentIndex(index);
                     });
}

// Fills the pages once, when the window is first shown (after the login).
class FirstShowFilter : public QObject {
public:
    // Parented to the window, so the filter is deleted with the window even if no Show arrives.
    // QPointer members let a page that is already destroyed be skipped.
    FirstShowFilter(QWidget &window, const PhrasePages &pages)
        : QObject(&window), m_phrases(pages.phrases), m_holidays(pages.holidays)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            // Removed before loading, so the loads run only on the first Show; deleteLater frees
            // the filter after the event is handled.
            watched->removeEventFilter(this);
            if (m_phrases)
                m_phrases->LoadPhraseTree();
            if (m_holidays)
                m_holidays->ShowHolidays();
            deleteLater();
        }
        // Returns false, so the window still handles its own Show event.
        return false;
    }

private:
    QPointer<TPhrasePage> m_phrases;
    QPointer<THolidayPage> m_holidays;
};

void AttachToWindow(QWidget &window)
{
    // With no SMS page, or no TSmsTab inside it, the window gets none of these pages.
    QWidget *smsPage = Services().Page(MainWindowPage::Sms);
    auto *tab = smsPage ? smsPage->findChild<TSmsTab *>() : nullptr;
    if (!tab)
        return;
    // The pages are built and placed now; the filter only fills them later.
    window.installEventFilter(new FirstShowFilter(window, AttachPhrasePages(*tab)));
}

} // namespace

PhrasePages AttachPhrasePages(TSmsTab &tab)
{
    PhrasePages pages;
    pages.phrases = placeOnPage(tab, PhrasePageIndex, new TPhrasePage(tab, nullptr));
    // Both pages are created without a parent and are parented by placeOnPage.
    pages.holidays = placeOnPage(tab, HolidayPageIndex, new THolidayPage(nullptr));
    addSideButton(tab, QStringLiteral("节日管理"), "bsSkinXFormButton5", Right::Holidays,
                  QStringLiteral("您没有权限管理节日，请联系管理。"), HolidayPageIndex);
    addSideButton(tab, QStringLiteral("短 语 库"), "bsSkinXFormButton6", Right::PhraseLibrary,
                  PhraseLibraryRefusal, PhrasePageIndex);

    TSmsSendPage *sendPage = tab.sendPage;
    // tab.sendPage is used without a null check, so the send page must exist when this runs.
    sendPage->btnSaveToPharse->setEnabled(true);
    QObject::connect(sendPage->btnSaveToPharse, &QPushButton::clicked, sendPage,
                     [sendPage, phrases = QPointer<TPhrasePage>(pages.phrases)] {
                         if (SaveToPhraseLibrary(sendPage->mmoSmsMessage->toPlainText(),
                                                 QString(), sendPage->window())
                             && phrases)
                             phrases->tvPharseTypeClick();
                     });
    return pages;
}

bool SaveToPhraseLibrary(const QString &text, const QString &page, QWidget *parent)
{
    // Without the data module there is nothing to store into, so the result is false.
    if (!dmSMS)
        return false;
    TFmAddPharse form(*dmSMS, parent);
    form.bsSkinDBMemo1->setPlainText(text);
    form.bsSkinDBMemo2->setPlainText(page);
    // The message text is shown read-only; the modal result decides the return value.
    form.bsSkinDBMemo1->setEnabled(false);
    return vcl::ShowModal(&form) == QDialog::Accepted;
}

void AttachPhrasesArea()
{
    AddMainWindowExtension(AttachToWindow);
}
