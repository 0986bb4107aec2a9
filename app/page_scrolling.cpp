/*
 * Builds a scroll area inside a page and moves the page's content into it. A new content widget
 * takes over the page's layout and every direct child that is not a window. The page then gets a
 * margin-free vertical layout that holds only the frameless scroll area.
 */
#include "app/page_scrolling.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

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
    auto *scroller = new QScrollArea(&page);
    scroller->setObjectName(page.objectName() + QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // With this set, the content widens with the viewport, and it scrolls only once the viewport
    // is smaller than the content's minimum size.
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    // The old layout was handed to the content widget above, which leaves the page free to take
    // this new one.
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
}
