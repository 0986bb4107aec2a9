#pragma once

class QTreeWidget;

// A phrase goes into a category, never the root: tells the user when no category node is
// selected and returns false.
bool CheckPhraseCategorySelected(const QTreeWidget *tree);
