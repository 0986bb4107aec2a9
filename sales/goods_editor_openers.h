#pragma once

#include <QString>

#include <optional>

class QWidget;

// The goods editor as the goods tab, the batch purchase and the statistics tab open it:
// modally, owned by the window, and afterwards spADOQuery reopened with its statement.

// Adds a goods to the group (both empty: the user chooses one in the editor). The new
// goods' ID, or nothing when it was not saved.
std::optional<int> OpenGoodsEditorToAdd(QWidget *owner, const QString &groupId,
                                        const QString &groupName);

// Changes the goods with that ID. While ViewOnlyRecord is set the editor only shows it, and
// the flag is cleared afterwards. True when the goods was saved.
bool OpenGoodsEditorToChange(QWidget *owner, int goodsId);
