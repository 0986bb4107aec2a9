// The call list's commands on the callers of its rows.
#include "calls/call_list_page.h"

#include "calls/TuFLdPhoneDqFind.h"
#include "calls/caller_lookup.h"
#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "data/dataset.h"
#include "data/recording_folder.h"
#include "platform/vcl/dialogs.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace {

// Digits, blanks and backspaces only, and something there.
bool IsCallerNumber(const QString &phone)
{
    // An empty number fails. Example: "138 0000" passes, while "+8613800000000" fails on '+'.
    if (phone.isEmpty())
        return false;
    return std::all_of(phone.begin(), phone.end(), [](QChar character) {
        return (character >= u'0' && character <= u'9') || character == u' '
               || character == u'\b';
    });
}

void question(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Question);
}

} // namespace

std::optional<QString> TCallListPage::currentNumber()
{
    const int row = bsSkinDBGrid14->currentIndex().row();
    // With no current row the number is empty, so the error shows and the caller gets nullopt.
    const QString phone =
        row < 0 ? QString() : m_calls.value(row, QStringLiteral("phone")).toString().trimmed();
    if (!IsCallerNumber(phone)) {
        question(QStringLiteral("错误的号码！"));
        return std::nullopt;
    }
    return phone;
}

void TCallListPage::bsSkinButton37Click()
{
    QModelIndexList rows = bsSkinDBGrid14->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // selectedRows follows the order of selection, so sorting puts the numbers in grid order.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList numbers;
    for (const QModelIndex &row : rows)
        numbers << m_calls.value(row.row(), QStringLiteral("phone")).toString();
    // The mode switches before the numbers go in, so its question cannot empty them.
    if (!Services().PutNumbersOnOrdinarySmsPage
        || !Services().PutNumbersOnOrdinarySmsPage(numbers, std::nullopt))
        return;
    // The SMS page is shown only when the handler exists and accepted the numbers.
    Services().ShowPage(MainWindowPage::Sms);
    Services().ShowSmsNotebookPage(0);
}

void TCallListPage::N76Click()
{
    const std::optional<QString> phone = currentNumber();
    if (!phone)
        return;
    const int row = bsSkinDBGrid14->currentIndex().row();
    // The row's remark goes as the second argument, where bsSkinButton37Click passes none.
    const QString remark = m_calls.value(row, QStringLiteral("bz")).toString().trimmed();
    if (!Services().PutNumbersOnOrdinarySmsPage
        || !Services().PutNumbersOnOrdinarySmsPage({*phone}, remark))
        return;
    Services().ShowPage(MainWindowPage::Sms);
}

void TCallListPage::N75Click()
{
    const int row = bsSkinDBGrid14->currentIndex().row();
    const QString file =
        row < 0 ? QString() : m_calls.value(row, QStringLiteral("lyfilename")).toString().trimmed();
    // Only a folder of our own recordings, and one that is there.
    const QString folder = RecordingFolder(file);
    // An empty result or a missing folder both lead to the same "no recording" notice.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        question(QStringLiteral("无录音文件！"));
        return;
    }
    vcl::OpenDocument(folder);
}

void TCallListPage::bsSkinDBGrid14DblClick()
{
    const std::optional<QString> phone = currentNumber();
    if (!phone || !dmSMS)
        return;
    // Matches the number against both sj and dh. ORDER BY ID makes the lowest ID win when several
    // members match.
    dmSMS->khldxxFind.open(
        QStringLiteral("SELECT * FROM Custom WHERE sj = ? OR dh = ? ORDER BY ID"),
        {*phone, *phone});
    const bool known = !dmSMS->khldxxFind.isEmpty();
    const int memberId = known ? dmSMS->khldxxFind.value(QStringLiteral("ID")).toInt() : 0;
    OpenCallerHistory(*dmSMS, *phone);
    // An unknown number opens the points history with an empty id.
    dmSMS->OpenPointsHistory(known ? QString::number(memberId) : QString());
    QWidget &owner = *window();
    // An unknown number leads to adding a member and a known one to changing it by ID. Each needs
    // its right and a set handler, and a refusal ends the command with nothing done.
    if (!known) {
        if (Services().CheckRight(Right::AddMember,
                                  QStringLiteral("您没有权限增加会员资料，请联系管理。"))
            && Services().AddMemberFromCallList)
            Services().AddMemberFromCallList(owner, *phone);
        return;
    }
    if (Services().CheckRight(Right::ChangeMember,
                              QStringLiteral("您没有权限修改会员资料，请联系管理。"))
        && Services().ChangeMemberById)
        Services().ChangeMemberById(owner, memberId);
}

void TCallListPage::bsSkinButton57Click()
{
    // Parented to the window, so the unique_ptr deletes it after the modal call returns instead of
    // leaving it until the window goes.
    const std::unique_ptr<TuFLdPhoneDqFind> dialog(new TuFLdPhoneDqFind(window()));
    vcl::ShowModal(dialog.get());
}
