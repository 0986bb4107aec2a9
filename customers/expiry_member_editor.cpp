/*
 * Registers the EditExpiryMember service. The service checks the change right, narrows qryClient
 * to the one member, refuses the walk-in customer and opens the editor modally in modify mode.
 * Afterwards the page's count is refreshed and the current member cleared. The lambda holds the
 * page through a QPointer, so once the page is destroyed the service does nothing.
 */
#include "customers/expiry_member_editor.h"

#include "core/main_window_services.h"
#include "customers/TFmClientManager.h"
#include "customers/member_list_writes.h"
#include "customers/member_page.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

void editExpiryMember(TMemberPage &page, QWidget &window, int memberId)
{
    if (!Services().CheckRight(Right::ChangeMember,
                               QStringLiteral("您没有权限修改会员资料，请联系管理。")))
        return;
    if (!dmSMS)
        return;
    try {
        dmSMS->OpenClientsWhere(QStringLiteral("WHERE ID = ?"), {memberId});
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
        return;
    }
    // An ID with no row returns without a message.
    if (dmSMS->qryClient.isEmpty())
        return;
    const QString name = dmSMS->qryClient.value(QStringLiteral("khmc")).toString();
    if (name == WalkInCustomerName) {
        vcl::MessageBox(QStringLiteral("默认客户不能修改。"), vcl::CaptionNotice);
        return;
    }
    // An empty name also returns quietly, and no editor opens.
    if (name.isEmpty())
        return;
    {
        // The editor lives only for this block, so it is deleted before the count is refreshed.
        const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(&window));
        editor->prepareModify(memberId, false);
        editor->bsSkinButton12->hide();
        vcl::ShowModal(editor.get());
    }
    page.showClientCount();
    Services().ClearCurrentMember();
}

} // namespace

void InstallExpiryMemberEditor(TMemberPage &page)
{
    Services().EditExpiryMember = [page = QPointer<TMemberPage>(&page)](QWidget &window,
                                                                        int memberId) {
        if (page)
            editExpiryMember(*page, window, memberId);
    };
}
