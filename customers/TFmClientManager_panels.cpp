// The member editor's smaller commands: captions, photo, group, dates, card and calls.
#include "customers/TFmClientManager.h"

#include "core/main_window_services.h"
#include "core/session.h"
#include "customers/TchoosembForm1.h"
#include "customers/Tkhzlshow.h"
#include "customers/Tcustemps_form.h"
#include "customers/member_seams.h"
#include "customers/photo_picker.h"
#include "data/TdmSMS.h"
#include "data/custom_field_columns.h"
#include "data/database_error.h"
#include "data/recording_folder.h"
#include "data/sql_statement.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Shows an OK-only message box under the notice caption, with the information icon unless the
// caller passes another, as the recording command does with Question.
void notice(const QString &text, vcl::Icon icon = vcl::Icon::Information)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, icon);
}

} // namespace

// Must run before the editor is used: the installed filters are what route clicks on the custom
// captions, custom edits, photo, star label and recording label to eventFilter, and the grid hook
// keeps the recording label and call remark in step with the highlighted call row.
void TFmClientManager::connectPanels()
{
    for (QLabel *label : customLabels)
        label->installEventFilter(this);
    for (QLineEdit *edit : customEdits)
        edit->installEventFilter(this);
    for (QWidget *widget : std::initializer_list<QWidget *>{Image4, lblAddStar, lblRecording})
        widget->installEventFilter(this);
    FollowHighlightedGridRow(bsSkinDBGrid14, [this](int row) { showCallRow(row); });

    connect(bsSkinButton4, &QPushButton::clicked, this, &TFmClientManager::bsSkinButton4Click);
    connect(btnReferrer, &QPushButton::clicked, this, &TFmClientManager::btnReferrerClick);
    connect(Image3, &QToolButton::clicked, this, &TFmClientManager::Image3Click);
    // The generated card number is the letters HY followed by the current timestamp text.
    connect(bsSkinButton6, &QPushButton::clicked, this,
            [this] { bsSkinEdit4->setText(QStringLiteral("HY") + TimestampText()); });
    connect(bsSkinButton11, &QPushButton::clicked, this, [this] {
        // When no card is read the card field keeps its old text.
        if (const std::optional<QString> card = ReadMemberCard())
            bsSkinEdit4->setText(*card);
    });
    connect(btnNoBirthday, &QPushButton::clicked, this, [this] {
        notice(QStringLiteral("可手动删除时间!"));
        bsSkinDateEdit1->clear();
    });
    // Button index picks the period: expiryButtons[0] to [3] add 10, 15, 20 and 30 days.
    const int days[] = {10, 15, 20, 30};
    for (int index = 0; index < 4; ++index) {
        connect(expiryButtons[index], &QPushButton::clicked, this, [this, index, days] {
            // An empty or unreadable expiry counts from today.
            QVariant stored;
            QDate expiry = vcl::Today();
            // The expiry grows from the date in the field, not from today, when one is stored: a
            // value whose first ten characters are an ISO date, with the second button, ends up
            // fifteen days after that date.
            if (MemberDateValue(bsSkinDateEdit2->text(), stored) && !stored.isNull())
                expiry = QDate::fromString(stored.toString().left(10), Qt::ISODate);
            bsSkinDateEdit2->setText(expiry.addDays(days[index]).toString(Qt::ISODate));
        });
    }
}

// Consumes a release on a custom caption and a double click on the photo or on a custom edit; a
// release on the star or recording label runs its command but still goes on to
// QDialog::eventFilter.
bool TFmClientManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        // Assumes customLabels holds at least twelve labels.
        for (int index = 0; index < 12; ++index) {
            if (watched == customLabels[index]) {
                bsSkinStdLabel23Click(index);
                return true;
            }
        }
        // Each release on the star label appends one more star to bsSkinEdit21.
        if (watched == lblAddStar)
            bsSkinEdit21->setText(bsSkinEdit21->text() + QStringLiteral("★"));
        else if (watched == lblRecording)
            lblRecordingClick();
    } else if (type == QEvent::MouseButtonDblClick) {
        if (watched == Image4) {
            Image4DblClick();
            return true;
        }
        for (QLineEdit *edit : customEdits) {
            if (watched == edit) {
                edit->selectAll();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Renames one custom field: caption index 0 is row ID 1 in zdy, index 11 is ID 12. A database
// error is ignored, so the label still shows the new caption even when it was not stored.
void TFmClientManager::bsSkinStdLabel23Click(int fieldIndex)
{
    {
        Tcustemps_form form(this);
        form.setWindowTitle(QStringLiteral("修改自定义字段名"));
        form.lblPrompt->setText(QStringLiteral("输入新字段名："));
        form.bsSkinEdit9->setText(customLabels[fieldIndex]->text());
        form.bsSkinEdit9->selectAll();
        if (vcl::ShowModal(&form) == QDialog::Accepted) {
            const QString caption = form.bsSkinEdit9->text();
            try {
                // Without dmSMS only the on-screen label changes.
                if (dmSMS)
                    dmSMS->ExecSql(QStringLiteral("UPDATE zdy SET mc = ? WHERE ID = ?"),
                                   {caption, fieldIndex + 1});
            } catch (const DatabaseError &) {
            }
            customLabels[fieldIndex]->setText(caption);
        }
    }
    // Runs on cancel as well as on accept.
    Services().RebuildCustomFieldMenu();
}

// Restores all twelve default captions. One failing update stops the remaining ones, since the try
// wraps the whole loop, yet every label is still reset.
void TFmClientManager::bsSkinButton4Click()
{
    try {
        if (dmSMS) {
            for (int index = 0; index < 12; ++index)
                dmSMS->ExecSql(QStringLiteral("UPDATE zdy SET mc = ? WHERE ID = ?"),
                               {DefaultCustomFieldCaptions[index], index + 1});
        }
    } catch (const DatabaseError &) {
    }
    for (int index = 0; index < 12; ++index)
        customLabels[index]->setText(DefaultCustomFieldCaptions[index]);
    Services().RebuildCustomFieldMenu();
}

void TFmClientManager::btnReferrerClick()
{
    MemberLookupRequest request;
    request.sql = QStringLiteral("SELECT ID, hykh, khmc, klx, kmc, sj FROM Custom");
    // Drops the member list just below the referrer edit's lower-left corner.
    request.position = bsSkinEdit6->mapToGlobal(QPoint(0, bsSkinEdit6->height()));
    const std::optional<QSqlRecord> referrer = ChooseMemberRecord(this, request);
    if (!referrer)
        return;
    // The referrer's ID goes to jsr and its name to both bsSkinEdit6 and jsrm; cancelling leaves
    // all three unchanged.
    const QString name = referrer->value(QStringLiteral("khmc")).toString();
    jsr->setText(referrer->value(QStringLiteral("ID")).toString());
    bsSkinEdit6->setText(name);
    jsrm->setText(name);
}

void TFmClientManager::Image4DblClick()
{
    // edt_Photo changes only when the picker returns a stored photo.
    if (const std::optional<QString> stored = PickPhoto(*Image4))
        edt_Photo->setText(*stored);
}

void TFmClientManager::Image3Click()
{
    // The groups come from the database, whichever window opened the editor.
    TchoosembForm1 chooser(this);
    // Without dmSMS the chooser opens with no tree copied in; a read failure shows the error and
    // never opens it.
    if (dmSMS) {
        try {
            chooser.copyTree(dmSMS->ReadClientGroupTree());
        } catch (const DatabaseError &failure) {
            vcl::ShowError(QStringLiteral("读取会员类别失败：") + failure.message());
            return;
        }
    }
    if (const std::optional<ChosenGroup> group = ChooseSubGroup(chooser)) {
        Edit1->setText(group->id);
        bsSkinEdit26->setText(group->name);
    }
}

void TFmClientManager::showCallRow(int row)
{
    TDataset *calls = dmSMS ? &dmSMS->LdxxfindADOQuery : nullptr;
    // A row outside the query, such as -1 when nothing is highlighted, or an inactive query clears
    // both the recording name and the remark.
    const bool listed = calls && calls->active() && row >= 0 && row < calls->recordCount();
    lblRecording->setText(
        listed ? calls->text(row, QStringLiteral("lyfilename")).trimmed() : QString());
    memCallRemark->setPlainText(listed ? calls->text(row, QStringLiteral("bz")).trimmed()
                                       : QString());
}

void TFmClientManager::lblRecordingClick()
{
    const QString file = lblRecording->text().trimmed();
    const QString folder = RecordingFolder(file);
    // An empty folder from RecordingFolder means the call has no recording to open.
    if (folder.isEmpty()) {
        notice(QStringLiteral("无录音文件！"), vcl::Icon::Question);
        return;
    }
    OpenRecordingFolder(folder);
}
