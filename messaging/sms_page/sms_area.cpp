/*
 * Hooks the SMS tab into the main window through AddMainWindowExtension: the window's SMS page
 * receives a TSmsTab, and Services() gets callbacks that reach the send page or the notebook. Each
 * callback holds a QPointer and does nothing, or returns false, once its widget is gone. A
 * FirstShowFilter on the window then loads the account's signature and runs the ordinary switch a
 * single time.
 */
#include "messaging/sms_page/sms_area.h"

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"

#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Runs the ordinary switch once, when the window is first shown (after the login).
class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QWidget &window, TSmsSendPage *page) : QObject(&window), m_page(page) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the window's own Show counts, and only while the page still exists.
        if (event->type() == QEvent::Show && watched == parent() && m_page) {
            // Removing the filter before deleteLater keeps a second Show from rerunning the
            // switch.
            watched->removeEventFilter(this);
            m_page->edtQianMing1->setText(Account.SmsSignature);
            m_page->actSendSMSExecute();
            deleteLater();
        }
        return false;
    }

private:
    QPointer<TSmsSendPage> m_page;
};

void AttachToWindow(QWidget &window)
{
    QWidget *smsPage = Services().Page(MainWindowPage::Sms);
    // Without an SMS page nothing is built and no first-show filter is installed.
    if (!smsPage)
        return;
    auto *tab = new TSmsTab(smsPage);
    if (smsPage->layout())
        smsPage->layout()->addWidget(tab);
    TSmsSendPage *page = tab->sendPage;
    page->setCustomFieldMenu(window.findChild<QMenu *>(QStringLiteral("N9")));
    Services().FieldMenuClick = [page = QPointer<TSmsSendPage>(page)](const QString &field) {
        if (page)
            page->FieldMenuClick(field, true);
    };
    Services().ShowSmsNotebookPage = [tab = QPointer<TSmsTab>(tab)](int index) {
        if (tab)
            tab->bsSkinNotebook1->setCurrentIndex(index);
    };
    Services().AppendNumbersToSmsPage = [page = QPointer<TSmsSendPage>(page)](
                                            bool personalised, const QStringList &numbers) {
        if (!page)
            return false;
        // The page's own actions, so a personalised switch empties what it always empties.
        if (personalised)
            page->actSendCustomSMS->trigger();
        else
            page->actSendSMS->trigger();
        // If the triggered action left the page in the other mode, the numbers are not added and
        // the caller sees false.
        if (page->PersonalisedMode != personalised)
            return false;
        // Numbers are appended as given, with no check or de-duplication, and then the count label
        // is refreshed.
        page->lbTelphone->addItems(numbers);
        page->ShowTelCount();
        return true;
    };
    Services().PutNumbersOnOrdinarySmsPage = [page = QPointer<TSmsSendPage>(page)](
                                                 const QStringList &numbers,
                                                 const std::optional<QString> &text) {
        if (!page)
            return false;
        page->actSendSMS->trigger();
        if (page->PersonalisedMode)
            return false;
        page->lbTelphone->addItems(numbers);
        // The message is replaced only when a text is given; otherwise the page keeps whatever it
        // holds.
        if (text)
            page->mmoSmsMessage->setPlainText(*text);
        page->ShowTelCount();
        return true;
    };
    Services().ShowSmsTimedSendButton = [page = QPointer<TSmsSendPage>(page)] {
        if (page)
            page->btnSetDsTime->setVisible(true);
    };
    window.installEventFilter(new FirstShowFilter(window, page));
}

} // namespace

void AttachSmsArea()
{
    AddMainWindowExtension(AttachToWindow);
}
