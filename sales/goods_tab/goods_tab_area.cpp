/*
 * Adds the goods page to the main window through a window extension. The extension builds a
 * TGoodsPage on the goods page widget and installs a one-shot filter on the window, which loads
 * the group tree at the window's first Show.
 */
#include "sales/goods_tab/goods_tab_area.h"

#include "core/main_window_services.h"
#include "sales/goods_tab/TGoodsPage.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Reads the goods tree at the window's first show, when the login has opened the account.
class TreeOnFirstShow : public QObject {
public:
    // The window owns the filter; the page is held through a guarded pointer.
    TreeOnFirstShow(QWidget &window, TGoodsPage &page) : QObject(&window), m_page(&page) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            // The filter removes itself and is deleted later, not at once, since it is still
            // inside its own handler; the tree is read only once.
            watched->removeEventFilter(this);
            if (m_page)
                m_page->LoadGoodsGroupTree();
            deleteLater();
        }
        // Returning false lets the Show event still reach the window.
        return false;
    }

private:
    QPointer<TGoodsPage> m_page;
};

} // namespace

void AttachGoodsTabArea()
{
    AddMainWindowExtension([](QWidget &window) {
        // With no goods page widget, no page is built and no filter is installed.
        QWidget *goodsPage = Services().Page(MainWindowPage::Goods);
        if (!goodsPage)
            return;
        auto *page = new TGoodsPage(window, *goodsPage);
        window.installEventFilter(new TreeOnFirstShow(window, *page));
    });
}
