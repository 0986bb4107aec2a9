#include "customers/customers_area.h"

#include "core/main_window_services.h"
#include "customers/member_page.h"
#include "data/TdmSMS.h"

#include <QEvent>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Reads the member page when it is first shown with the databases open.
class FirstShowLoader : public QObject {
public:
    explicit FirstShowLoader(TMemberPage &page) : QObject(&page), m_page(page) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_page.tvClientType->topLevelItemCount() == 0)
            m_page.reload();
        return QObject::eventFilter(watched, event);
    }

private:
    TMemberPage &m_page;
};

void AttachToWindow(QWidget &window)
{
    QWidget *memberPage = Services().Page(MainWindowPage::Members);
    if (!memberPage)
        return;
    auto *page = new TMemberPage(window, *memberPage);
    memberPage->installEventFilter(new FirstShowLoader(*page));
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
