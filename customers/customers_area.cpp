#include "customers/customers_area.h"

#include "core/main_window_services.h"
#include "customers/caller_member_editor.h"
#include "customers/member_page.h"
#include "data/TdmSMS.h"

#include <QEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Reads the member page once it is shown and open: a page that the member-area lock keeps
// disabled is read when it is unlocked.
class FirstShowLoader : public QObject {
public:
    FirstShowLoader(TMemberPage &page, QWidget &pageWidget)
        : QObject(&page), m_page(page), m_pageWidget(pageWidget)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::EnabledChange)
            QTimer::singleShot(0, this, [this] { loadWhenOpen(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void loadWhenOpen()
    {
        if (m_pageWidget.isVisible() && m_pageWidget.isEnabled()
            && m_page.tvClientType->topLevelItemCount() == 0)
            m_page.reload();
    }

    TMemberPage &m_page;
    QWidget &m_pageWidget;
};

void AttachToWindow(QWidget &window)
{
    QWidget *memberPage = Services().Page(MainWindowPage::Members);
    if (!memberPage)
        return;
    auto *page = new TMemberPage(window, *memberPage);
    memberPage->installEventFilter(new FirstShowLoader(*page, *memberPage));
    InstallCallerMemberEditor();
    Services().CloseMemberDataset = [] {
        if (dmSMS)
            dmSMS->qryClient.close();
    };
}

} // namespace

void AttachCustomersArea()
{
    AddMainWindowExtension(AttachToWindow);
}
