#include "customers/caller_member_editor.h"

#include "core/main_window_services.h"
#include "customers/TFmClientManager.h"
#include "data/mobile_numbers.h"
#include "platform/vcl/dialogs.h"

#include <QLineEdit>

#include <memory>

namespace {

// A mobile number goes into the mobile field, any other into the company telephone.
void addMemberForNumber(QWidget &owner, const QString &number)
{
    const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(&owner));
    editor->prepareAdd(QString(), QString());
    QLineEdit *field = IsMobileNumberLoose(number) ? editor->bsSkinEdit2 : editor->bsSkinEdit11;
    field->setText(number);
    vcl::ShowModal(editor.get());
}

// The call list's caller: always into the mobile field, with the number's calls in front.
void addMemberFromCallList(QWidget &owner, const QString &number)
{
    const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(&owner));
    editor->prepareAdd(QString(), QString());
    editor->bsSkinEdit2->setText(number);
    editor->showCallRecords(number);
    vcl::ShowModal(editor.get());
}

void changeMemberById(QWidget &owner, int memberId)
{
    {
        const std::unique_ptr<TFmClientManager> editor(new TFmClientManager(&owner));
        editor->prepareModify(memberId, false);
        vcl::ShowModal(editor.get());
    }
    if (Services().ClearCurrentMember)
        Services().ClearCurrentMember();
}

} // namespace

void InstallCallerMemberEditor()
{
    Services().AddMemberForNumber = addMemberForNumber;
    Services().ChangeMemberById = changeMemberById;
    Services().AddMemberFromCallList = addMemberFromCallList;
}
