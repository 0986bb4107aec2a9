/*
 * Guards phrase actions on the category tree. With no tree, no current item, or the parentless
 * root current, it shows an error box and returns false.
 */
#include "messaging/phrases/phrase_selection.h"

#include "platform/vcl/dialogs.h"

#include <QTreeWidget>

bool CheckPhraseCategorySelected(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree ? tree->currentItem() : nullptr;
    if (!item) {
        vcl::MessageBox(QStringLiteral("请选择一个常用短语类型。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    if (!item->parent()) {
        vcl::MessageBox(QStringLiteral("请选择一个子分类。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    return true;
}
