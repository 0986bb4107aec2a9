// The call window's handlers: its show, timers, member lookup, buttons and close rules.
#include "calls/TFmLdAlert.h"

#include "calls/call_duration.h"
#include "calls/call_log.h"
#include "calls/caller_lookup.h"
#include "calls/hangup_sms.h"
#include "core/account_state.h"
#include "core/call_state.h"
#include "core/main_window_services.h"
#include "core/triggered_sms_handoff.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"

#include <QCheckBox>
#include <QColor>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// bsSkinButton7Click and bsSkinButton2Click choose their branch by comparing the button's current
// text with these captions, so changing a caption here also changes which branch runs.
const QString AddMemberCaption = QStringLiteral("增加会员");
const QString ChangeMemberCaption = QStringLiteral("修改会员");
const QString AnswerCaption = QStringLiteral("模拟接听电话");
const QString HangUpCaption = QStringLiteral("模拟挂机");
// Ticks of Timer3 before a simulated call is marked missed. It is also the progress bar's top
// value, because Timer3Timer caps the shown value at it.
constexpr int AnswerCountdownEnd = 10;

// The number's calls with their remark drawn in blue.
class RemarkInBlue final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the foreground of the "bz" column changes, and every other role and column passes
    // through. The column is found by name in the source query's record on each call, so it
    // follows wherever the query puts "bz".
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole) {
            const auto *query = qobject_cast<const QSqlQueryModel *>(sourceModel());
            if (query && index.column() == query->record().indexOf(QStringLiteral("bz")))
                return QColor(Qt::blue);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// dmSMS may be null, and every query in this file is guarded by this check first.
bool databaseOpen()
{
    return dmSMS && dmSMS->connClient.connected();
}

// The two hang-up templates as stored; the copies read at login when the row cannot be read.
std::pair<QString, QString> hangupTemplates()
{
    // Falls back to the login copies when the database is closed, when the query throws
    // DatabaseError, or when "other" has no row. The first value is the incoming template and the
    // second the outgoing one, as FormShow picks them by IncomingCall.
    if (databaseOpen()) {
        try {
            QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                           QStringLiteral("SELECT gjMSG, qdmsg FROM other"));
            if (query.next())
                return {query.value(0).toString(), query.value(1).toString()};
        } catch (const DatabaseError &) {
        }
    }
    return {AccountSettings.HangupSmsTemplate, AccountSettings.OutgoingHangupSmsTemplate};
}

} // namespace

// Resets the counters and shows "0" so the label is right before Timer1 first ticks.
void TFmLdAlert::FormCreate()
{
    CallSeconds = 0;
    ForceClose = false;
    AnswerCountdown = 0;
    time_len_labl->setText(QStringLiteral("0"));
}

void TFmLdAlert::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, not each time the dialog is shown again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// A call counts as simulated exactly while the answer button is not hidden. FormShow, Timer3Timer
// and FormClose all branch on this.
bool TFmLdAlert::simulatedCall() const
{
    return !bsSkinButton2->isHidden();
}

void TFmLdAlert::FormShow()
{
    ProgressBar1->setVisible(simulatedCall());
    CheckBox1->setChecked(AccountSettings.HangupSmsOn || AccountSettings.OutgoingHangupSmsOn);
    const auto [incomingTemplate, outgoingTemplate] = hangupTemplates();
    Memo2->setPlainText(IncomingCall ? incomingTemplate : outgoingTemplate);
    // Sets the caption straight away, so it is right before Timer2's first tick.
    Timer2Timer();
    Timer2->start();
    // Only a simulated call gets the ringing countdown.
    if (simulatedCall())
        Timer3->start();
    LookupCaller();
}

void TFmLdAlert::Timer1Timer()
{
    // The value is read from the shared call state rather than counted in ticks, so late or missed
    // ticks do not make it drift.
    CallSeconds = static_cast<int>(CallDurationSeconds());
    time_len_labl->setText(QString::number(CallSeconds));
}

void TFmLdAlert::Timer2Timer()
{
    setWindowTitle(CallRecordId.isEmpty() ? QStringLiteral("来电-请等待会话正在保存")
                                          : QStringLiteral("来电"));
}

// Example: on ticks 1, 3, 5, 7 and 9 the button is red, and on even ticks it is plain. On tick 10
// the bar shows 10, the call is marked missed and the timer stops itself.
void TFmLdAlert::Timer3Timer()
{
    if (!simulatedCall()) {
        Timer3->stop();
        return;
    }
    ++AnswerCountdown;
    ProgressBar1->setValue(std::min(AnswerCountdown, AnswerCountdownEnd));
    bsSkinButton2->setStyleSheet(AnswerCountdown % 2 == 1 ? QStringLiteral("color: red;")
                                                          : QString());
    if (AnswerCountdown < AnswerCountdownEnd)
        return;
    bsSkinButton2->setEnabled(false);
    bsSkinButton2->setText(QStringLiteral("未接来电"));
    ldzt->setText(QStringLiteral("未接来电"));
    // "-1" is not empty, so Timer2Timer drops the "please wait" caption.
    CallRecordId = QStringLiteral("-1");
    Timer3->stop();
}

void TFmLdAlert::bsSkinButton2Click()
{
    // This is a two-state toggle driven by the caption. After hang-up the button is disabled, and
    // after a missed countdown its text is "未接来电", which matches neither branch.
    if (bsSkinButton2->text() == AnswerCaption) {
        bsSkinButton2->setText(HangUpCaption);
        StartCallDuration();
        Timer1->start();
        bsSkinButton2->setStyleSheet(QString());
        // Stopping the countdown here keeps an answered call from later being marked missed.
        Timer3->stop();
        ProgressBar1->hide();
    } else if (bsSkinButton2->text() == HangUpCaption) {
        bsSkinButton2->setEnabled(false);
        StopCallDuration();
        Timer1->stop();
        // Called once after the stop so the label shows the final stored seconds.
        Timer1Timer();
        ldzt->setText(QStringLiteral("来电通话结束"));
        CallRecordId = QStringLiteral("-1");
    }
}

void TFmLdAlert::ShowCallRecord(const QString &id, const QString &status)
{
    // The id is set before the lookup. The caption changes on Timer2's next tick.
    CallRecordId = id;
    ldzt->setText(status);
    LookupCaller();
}

void TFmLdAlert::LookupCaller()
{
    // Without a database this returns at once and the previous member fields stay shown.
    if (!databaseOpen())
        return;
    const QString number = ldphone->text();
    std::optional<CallerMember> member;
    // If FindCallerMember throws, member stays empty and every field clears to the "add" state. If
    // only OpenCallerHistory throws, the found member is still shown.
    try {
        member = FindCallerMember(*dmSMS, number);
        if (member)
            OpenCallerHistory(*dmSMS, number);
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("会员资料查询失败：") + error.message());
    }
    CallerMemberId = member ? member->id : 0;
    khname->setText(member ? member->name : QString());
    khgroup->setText(member ? member->group : QString());
    Label6->setText(member ? member->address : QString());
    Memo3->setPlainText(member ? member->remark : QString());
    bsSkinButton7->setText(member ? ChangeMemberCaption : AddMemberCaption);
    // The grid gets its model only once, the first time a member is found. Later lookups keep the
    // same proxy over dmSMS->LdxxfindADOQuery's model.
    if (member && !bsSkinDBGrid14->model()) {
        auto *history = new RemarkInBlue(bsSkinDBGrid14);
        history->setSourceModel(dmSMS->LdxxfindADOQuery.model());
        ShowGridColumns(bsSkinDBGrid14, history,
                        {{QStringLiteral("id"), QStringLiteral("序号")},
                         {QStringLiteral("ctime"), QStringLiteral("来电时间")},
                         {QStringLiteral("phone"), QStringLiteral("来电号码")},
                         {QStringLiteral("ztype"), QStringLiteral("类型")},
                         {QStringLiteral("qy"), QStringLiteral("区域")},
                         {QStringLiteral("timelen"), QStringLiteral("通话时长")},
                         {QStringLiteral("lyfilename"), QStringLiteral("录音文件")},
                         {QStringLiteral("bz"), QStringLiteral("备注")}});
    }
}

void TFmLdAlert::bsSkinButton7Click()
{
    // An add passes the trimmed number. A change goes by CallerMemberId, which is only set when
    // LookupCaller found a member.
    const QString number = ldphone->text().trimmed();
    if (bsSkinButton7->text() == AddMemberCaption) {
        if (!Services().CheckRight(Right::AddMember,
                                   QStringLiteral("您没有权限增加会员资料，请联系管理。")))
            return;
        if (Services().AddMemberForNumber)
            Services().AddMemberForNumber(*this, number);
    } else {
        if (!Services().CheckRight(Right::ChangeMember,
                                   QStringLiteral("您没有权限修改会员资料，请联系管理。")))
            return;
        if (CallerMemberId > 0 && Services().ChangeMemberById)
            Services().ChangeMemberById(*this, CallerMemberId);
    }
    // Runs even when the right was refused, so the caption and member fields always match the
    // database afterwards.
    LookupCaller();
}

void TFmLdAlert::bsSkinButton13Click()
{
    // Going through reject makes this button follow the same close rules as Esc and the title-bar
    // close, both of which QDialog routes to reject.
    reject();
}

void TFmLdAlert::bsSkinButton1Click()
{
    if (!vcl::Confirm(QStringLiteral("注意：强制退出，本次通话将不记录，确定要强制退出吗？")))
        return;
    // Set before reject so FormClose returns at once, with no remark saved and no SMS sent.
    ForceClose = true;
    reject();
}

void TFmLdAlert::reject()
{
    // When FormClose refuses, the dialog stays open.
    if (FormClose())
        QDialog::reject();
}

bool TFmLdAlert::FormClose()
{
    // A simulated or forced close returns before anything is saved or sent.
    if (simulatedCall() || ForceClose)
        return true;
    // Closing is refused only when there is neither a call row nor a typed remark. A remark
    // without a row lets the close go on, and saveRemark parks that remark.
    if (CallRecordId.isEmpty() && Memo1->toPlainText().isEmpty()) {
        vcl::ShowMessage(QStringLiteral("暂时不能关闭保存，请稍等通话结束！"));
        return false;
    }
    saveRemark();
    if (CheckBox1->isChecked())
        sendHangupSms();
    return true;
}

// A remark typed before the call's row exists waits for the row.
void TFmLdAlert::saveRemark()
{
    // With no row yet, the remark and the hang-up field are stored in CallState only if this
    // window is the current FmLdAlert and the call is still open. Otherwise an error shows,
    // nothing is kept, and the close still goes on.
    if (CallRecordId.isEmpty()) {
        if (FmLdAlert == this && CallState.CallOpen) {
            CallState.PendingRemark = Memo1->toPlainText();
            CallState.PendingHangupField = bsSkinEdit1->text();
        } else {
            vcl::ShowError(QStringLiteral("本次通话没有通话记录，备注未能保存。"));
        }
        return;
    }
    try {
        SaveCallNote(CallRecordId, Memo1->toPlainText(), bsSkinEdit1->text());
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("通话备注保存失败：") + error.message());
    }
}

void TFmLdAlert::sendHangupSms()
{
    // The number, status and member are taken from the labels as shown at close time. The prepared
    // phone and text are kept even when handOver is false.
    const HangupSms sms = PrepareHangupSms({ldphone->text(), ldzt->text(), IncomingCall,
                                            khname->text(), bsSkinEdit1->text(),
                                            bsSkinEdit2->text(), vcl::Today()});
    PreparedSmsPhone = sms.phone;
    PreparedSmsText = sms.text;
    if (sms.handOver)
        HandOverTriggeredSms(sms.phone, sms.text);
}
