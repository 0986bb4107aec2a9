/*
 * Builds a two-level category tree from the module's TreeNode and turns an item back into its
 * '@'-joined path. Only the root's direct children are added.
 */
#include "messaging/phrases/phrase_tree.h"

#include <QTreeWidget>

void FillPhraseTree(QTreeWidget *tree, const TreeNode &root)
{
    if (!tree)
        return;
    tree->clear();
    auto *rootItem = new QTreeWidgetItem(tree, QStringList(root.caption));
    for (const TreeNode &child : root.children)
        new QTreeWidgetItem(rootItem, QStringList(child.caption));
    rootItem->setExpanded(true);
}

QString PhraseNodePath(const QTreeWidgetItem *item)
{
    QString path;
    // Walks up to the root, prepending each text: child "A" under root "R" gives "@R@A".
    for (; item; item = item->parent())
        path.prepend(u'@' + item->text(0));
    return path;
}
