/*
 * Opens the goods editor modally to add or change a goods, and then reopens dmSMS's spADOQuery
 * with the statement it already holds so its rows are read again. Each editor lives in an inner
 * block, so it is destroyed before the reopen. reopenGoods does nothing when there is no data
 * module or the statement is blank, and it ignores a DatabaseError from the open.
 */
#include "sales/goods_editor_openers.h"

#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "sales/TTFmsptManager.h"

#include <memory>

namespace {

void reopenGoods()
{
    if (!dmSMS || dmSMS->spADOQuery.sql().trimmed().isEmpty())
        return;
    try {
        dmSMS->spADOQuery.open();
    } catch (const DatabaseError &) {
    }
}

} // namespace

std::optional<int> OpenGoodsEditorToAdd(QWidget *owner, const QString &groupId,
                                        const QString &groupName)
{
    std::optional<int> saved;
    {
        const auto editor = std::make_unique<TTFmsptManager>(owner);
        editor->prepareAdd(groupId, groupName);
        if (vcl::ShowModal(editor.get()) == QDialog::Accepted)
            saved = editor->savedGoodsId();
    }
    reopenGoods();
    return saved;
}

bool OpenGoodsEditorToChange(QWidget *owner, int goodsId)
{
    bool saved = false;
    {
        const auto editor = std::make_unique<TTFmsptManager>(owner);
        // The one view-only flag of the main window, shared with the member editor.
        editor->prepareChange(goodsId, MainWindowState.MemberViewOnly);
        saved = vcl::ShowModal(editor.get()) == QDialog::Accepted
                && editor->savedGoodsId().has_value();
    }
    // Cleared even when the editor was cancelled, so the next change opens editable unless a
    // caller sets the flag again.
    MainWindowState.MemberViewOnly = false;
    reopenGoods();
    return saved;
}
