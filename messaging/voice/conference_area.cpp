/*
 * Adds a conference page with a hidden tab to the voice and web-message tab, and adds items to the
 * member page's import menus that feed the selected numbers into it. AttachConferenceArea
 * registers AttachToWindow as a main window extension. AttachToWindow finds the tab, creates the
 * page, and borrows the signature field and the response panel from the SMS send page when that
 * tab exists. It then adds the import items. Each item reads the selected members' numbers through
 * TMemberNumberImports::selectedNumbers and appends them to the participant memo or the listener
 * memo.
 */
#include "messaging/voice/conference_area.h"

#include "core/main_window_services.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "messaging/voice/TConferencePage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/member_number_imports.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

namespace {

// The four conference items of the member page's two import menus.
void AttachMemberImports(TMemberNumberImports &imports, TVoiceWebTab &tab, TConferencePage &page)
{
    // Each entry pairs a menu with an object name, the member field to read and the memo that
    // receives the numbers. The memo also picks the caption: participants for bsSkinMemo2,
    // listeners for the other memo.
    const struct {
        QMenu *menu;
        const char *name;
        const char *field;
        QPlainTextEdit *memo;
    } items[] = {
        {imports.bsSkinPopupMenu3, "N91", "sj", page.bsSkinMemo2},
        {imports.bsSkinPopupMenu3, "jj1", "sj", page.bsSkinMemo3},
        {imports.bsSkinPopupMenu4, "N93", "sj2", page.bsSkinMemo2},
        {imports.bsSkinPopupMenu4, "N88", "sj2", page.bsSkinMemo3},
    };
    for (const auto &each : items) {
        QAction *action = each.menu->addAction(each.memo == page.bsSkinMemo2
                                                   ? QStringLiteral("导入号码到会议召开参与者")
                                                   : QStringLiteral("导入号码到会议召开旁听者"));
        action->setObjectName(QString::fromLatin1(each.name));
        QObject::connect(
            action, &QAction::triggered, &page,
            [imports = QPointer<TMemberNumberImports>(&imports), tab = &tab, page = &page,
             memo = each.memo, field = QString::fromLatin1(each.field)] {
                // The imports object can be destroyed before the page, so the guarded pointer is
                // checked on every trigger. Nothing happens when it is gone or when no row is
                // selected.
                if (!imports)
                    return;
                const QStringList numbers = imports->selectedNumbers(field);
                if (numbers.isEmpty())
                    return;
                TConferencePage::AppendImportedNumbers(memo, numbers);
                Services().ShowPage(MainWindowPage::WebSms);
                // The page comes to the front; its tab stays hidden.
                tab->pages->setCurrentWidget(page);
            });
    }
}

void AttachToWindow(QWidget &window)
{
    auto *tab = window.findChild<TVoiceWebTab *>();
    if (!tab)
        return;
    auto *page = new TConferencePage(tab->pages);
    // addTab returns the new tab's index, and that tab is hidden at once, so the page has no
    // visible tab of its own.
    tab->pages->setTabVisible(tab->pages->addTab(page, QStringLiteral("会议召开")), false);
    // Without the SMS tab, the signature and the response panel are not set here; the send code
    // checks both for null before using them.
    if (auto *smsTab = window.findChild<TSmsTab *>()) {
        page->edtQianMing = smsTab->sendPage->edtQianMing;
        page->pnlSendResponse = smsTab->sendPage->pnlSendResponse;
    }
    // The imports are found by the object name that the TMemberNumberImports constructor sets, so
    // they must already exist when this runs.
    if (auto *imports =
            window.findChild<TMemberNumberImports *>(QStringLiteral("MemberNumberImports")))
        AttachMemberImports(*imports, *tab, *page);
}

} // namespace

void AttachConferenceArea()
{
    AddMainWindowExtension(AttachToWindow);
}
