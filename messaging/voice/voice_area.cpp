/*
 * Builds the voice and web-message tab inside the main window's web SMS page. It ties the tab to
 * the SMS tab, the phrase library, the send logs and the member grid. AttachVoiceArea registers
 * AttachToWindow as a main window extension. AttachToWindow places the tab, shares the SMS send
 * page's signature field and number import menu, adds the phrase import, and passes the record
 * page's buttons to the send log page's shareCommands. It also creates the member number imports.
 * A one-shot event filter then decides, on the window's first show, whether those imports are
 * enabled.
 */
#include "messaging/voice/voice_area.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/rights.h"
#include "data/TdmSMS.h"
#include "messaging/phrases/TPhrasePage.h"
#include "messaging/phrases/phrase_library_writes.h"
#include "messaging/send_records/TSendLogPage.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "messaging/voice/TVoicePage.h"
#include "messaging/voice/TVoiceRecordsPage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/member_number_imports.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The first show hides the member numbers' imports from an operator who may not see them.
class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QWidget &window, TMemberNumberImports *imports)
        : QObject(&window), m_imports(imports)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first Show of the watched window matters. The filter removes and deletes itself
        // so it never runs again. Returning false always lets the event through.
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            // The imports are disabled when numbers are hidden and the operator lacks the right to
            // see mobiles.
            if (m_imports)
                m_imports->hideNumbers(MainWindowState.HideNumbers
                                       && !HasRight(Right::DeleteMemberAndShowMobile));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<TMemberNumberImports> m_imports;
};

// "导入到语音短信" of the phrase grid: the current phrase, unless it is a saved web message.
void AttachPhraseImport(TPhrasePage &phrases, TVoiceWebTab &tab)
{
    phrases.N98->setEnabled(true);
    QObject::connect(phrases.N98, &QAction::triggered, &tab,
                     [grid = phrases.bsSkinDBGrid4, tab = QPointer<TVoiceWebTab>(&tab)] {
                         // Nothing happens without the tab, an open phrase query or at least one
                         // phrase.
                         if (!tab || !dmSMS || !dmSMS->qryPharse.active()
                             || dmSMS->qryPharse.recordCount() == 0)
                             return;
                         // With no current index the row is -1, so the first phrase is used.
                         const int row = std::max(0, grid->currentIndex().row());
                         const QString text =
                             dmSMS->qryPharse.value(row, QStringLiteral("conn")).toString();
                         // A phrase containing WebMessageMarker is a saved web message and is not
                         // imported.
                         if (text.contains(WebMessageMarker))
                             return;
                         Services().ShowSmsNotebookPage(0);
                         Services().ShowPage(MainWindowPage::WebSms);
                         tab->showVoicePage();
                         tab->bsSkinTabSheet29->usePhrase(text);
                     });
}

void AttachToWindow(QWidget &window)
{
    QWidget *holder = Services().Page(MainWindowPage::WebSms);
    if (!holder)
        return;
    // A page without a layout gets a vertical one so the tab can be added to it.
    if (!holder->layout())
        new QVBoxLayout(holder);
    auto *tab = new TVoiceWebTab(holder);
    holder->layout()->addWidget(tab);

    QWidget *smsPage = Services().Page(MainWindowPage::Sms);
    TSmsTab *smsTab = smsPage ? smsPage->findChild<TSmsTab *>() : nullptr;
    if (smsTab) {
        TSmsSendPage *send = smsTab->sendPage;
        tab->bsSkinTabSheet29->edtQianMing = send->edtQianMing;
        // The connection carries later edits to the lists, and the direct call applies the current
        // text once.
        QObject::connect(send->edtQianMing1, &QLineEdit::textChanged, tab->lists,
                         &TVoiceWebLists::edtQianMing1Change);
        tab->lists->edtQianMing1Change(send->edtQianMing1->text());
        // One import menu for every list; the button that opened it names the list.
        for (QToolButton *button : {tab->bsSkinTabSheet29->numbers.importButton,
                                    tab->webNumbers.importButton})
            button->setMenu(send->pmImportTel);
        if (auto *phrases = smsTab->findChild<TPhrasePage *>())
            AttachPhraseImport(*phrases, *tab);
        if (auto *logs = smsTab->findChild<TSendLogPage *>()) {
            TVoiceRecordsPage &records = *tab->bsSkinTabSheet34;
            logs->shareCommands(records.bsSkinButton194, records.bsSkinButton198,
                                records.bsSkinButton199);
            logs->shareCommands(records.bsSkinButton196, records.bsSkinButton207,
                                records.bsSkinButton208);
        }
    }

    // The imports need the grid named qryClientType. Without it there is no import menu and no
    // first-show filter.
    auto *memberGrid = window.findChild<QTableView *>(QStringLiteral("qryClientType"));
    if (memberGrid) {
        auto *imports = new TMemberNumberImports(*memberGrid, smsTab, tab);
        window.installEventFilter(new FirstShowFilter(window, imports));
    }
}

} // namespace

void AttachVoiceArea()
{
    AddMainWindowExtension(AttachToWindow);
}
