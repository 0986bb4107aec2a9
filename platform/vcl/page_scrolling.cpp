#include "platform/vcl/page_scrolling.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A scroll area whose hint is its content's whole size, with room for the vertical bar that
// appears once its window is smaller (QScrollArea bounds its hint to a few dozen lines).
class ContentScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }
};

} // namespace

void ScrollPageContent(QWidget &page)
{
    auto *content = new QWidget;
    content->setObjectName(page.objectName() + QStringLiteral("Content"));
    // Taking the page's layout over moves the widgets it arranges; the other children follow.
    if (QLayout *layout = page.layout())
        content->setLayout(layout);
    for (QWidget *child : page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            child->setParent(content);
    }
    auto *scroller = new ContentScrollArea(&page);
    scroller->setObjectName(page.objectName() + QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
}
