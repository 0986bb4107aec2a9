/*
 * Connects the member area to the main window. AttachCustomersArea registers AttachToWindow as an
 * extension. When the window has a Members page, that function adds the counter desk, builds the
 * member page and its command objects, installs two event filters and fills several Services()
 * entries. The filters wait for the window or page to appear before hiding numbers and reading the
 * page.
 */
#include "customers/customers_area.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/rights.h"
#include "customers/caller_member_editor.h"
#include "customers/TFhyglmm.h"
#include "customers/counter_desk.h"
#include "customers/Tkhzlshow.h"
#include "customers/expiry_member_editor.h"
#include "customers/member_group_commands.h"
#include "customers/member_import_commands.h"
#include "customers/member_list_commands.h"
#include "customers/member_page.h"
#include "customers/member_search_commands.h"
#include "customers/member_statistics_menu.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"

#include <QEvent>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

namespace {

// Reads the member page once it is shown and open: a page that the member-area lock keeps
// disabled is read when it is unlocked.
class FirstShowLoader : public QObject {
public:
    // Parented to the page, so the filter is destroyed with it.
    FirstShowLoader(TMemberPage &page, QWidget &pageWidget)
        : QObject(&page), m_page(page), m_pageWidget(pageWidget)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The check is queued for the event loop so that it runs once the show or enable change
        // has fully taken effect. The event itself is passed on unchanged.
        if (type == QEvent::Show || type == QEvent::EnabledChange)
            QTimer::singleShot(0, this, [this] { loadWhenOpen(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void loadWhenOpen()
    {
        // An empty client-type tree marks a page that has not been read yet; once the tree has
        // items, later shows and unlocks do not reload it. This filter stays installed.
        if (m_pageWidget.isVisible() && m_pageWidget.isEnabled()
            && m_page.tvClientType->topLevelItemCount() == 0)
            m_page.reload();
    }

    TMemberPage &m_page;
    QWidget &m_pageWidget;
};

// The first show hides the members' numbers from an operator who may not see them.
class HideNumbersOnFirstShow : public QObject {
public:
    // QPointer fields become null when the command objects are destroyed first, so the checks
    // below skip them.
    HideNumbersOnFirstShow(QWidget &window, TMemberGroupCommands &groups,
                           TMemberListCommands &list)
        : QObject(&window), m_groups(&groups), m_list(&list)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Reacts only to the main window's own Show, then removes and deletes itself, so this runs
        // once.
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            // Numbers are hidden only when the window state asks for it and the operator lacks the
            // delete-and-show-mobile right.
            const bool hidden =
                MainWindowState.HideNumbers && !HasRight(Right::DeleteMemberAndShowMobile);
            if (m_groups)
                m_groups->hideNumbers(hidden);
            if (m_list) {
                m_list->hideNumberColumns(hidden);
                // The recharge button is enabled only when a recharge service has been installed.
                m_list->bsSkinButton54->setEnabled(bool(Services().OpenMemberRecharge));
            }
            deleteLater();
        }
        // Always returns false, so the Show event reaches the window as usual.
        return false;
    }

private:
    QPointer<TMemberGroupCommands> m_groups;
    QPointer<TMemberListCommands> m_list;
};

void AttachToWindow(QWidget &window)
{
    // Without a Members page nothing is attached, not even the counter desk.
    QWidget *memberPage = Services().Page(MainWindowPage::Members);
    if (!memberPage)
        return;
    if (QWidget *counter = Services().Page(MainWindowPage::Counter)) {
        auto *desk = new TCounterDesk(window, counter);
        // The desk is inserted at the top of the counter page only when that page has a box
        // layout; otherwise it is just a child of the page.
        if (auto *layout = qobject_cast<QBoxLayout *>(counter->layout()))
            layout->insertWidget(0, desk, 1);
    }
    auto *page = new TMemberPage(window, *memberPage);
    new TMemberSearchCommands(window, *page);
    auto *groups = new TMemberGroupCommands(window, *page);
    auto *list = new TMemberListCommands(window, *page);
    new TMemberImportCommands(window, *page);
    new TMemberStatisticsMenu(*page);
    // The filter is parented to the window, which it also watches.
    window.installEventFilter(new HideNumbersOnFirstShow(window, *groups, *list));
    InstallExpiryMemberEditor(*page);
    memberPage->installEventFilter(new FirstShowLoader(*page, *memberPage));
    InstallCallerMemberEditor();
    // Closes qryClient when asked; it does nothing while there is no data module.
    Services().CloseMemberDataset = [] {
        if (dmSMS)
            dmSMS->qryClient.close();
    };
    Services().PromptMemberAreaPassword = [&window]() -> std::optional<QString> {
        const std::unique_ptr<TFhyglmm> prompt(new TFhyglmm(&window));
        // Anything other than Accepted gives no password.
        if (vcl::ShowModal(prompt.get()) != QDialog::Accepted)
            return std::nullopt;
        return prompt->edtPassword->text();
    };
    Services().ChooseMember = [](QWidget *parent, const QString &sql, const QString &searchText,
                                 const std::optional<QPoint> &position) -> std::optional<int> {
        const std::optional<QSqlRecord> row =
            ChooseMemberRecord(parent, MemberLookupRequest{sql, {}, searchText, position});
        // A cancelled popup and a row without an ID column both give no member.
        if (!row || !row->contains(QStringLiteral("ID")))
            return std::nullopt;
        return row->value(QStringLiteral("ID")).toInt();
    };
}

} // namespace

void AttachCustomersArea()
{
    // Each main window created later gets AttachToWindow through this extension.
    AddMainWindowExtension(AttachToWindow);
}
