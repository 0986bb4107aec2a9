// The member editor's modes, its loading and its save.
#include "customers/TFmClientManager.h"

#include "core/account_state.h"
#include "core/datetime_text.h"
#include "core/session.h"
#include "core/triggered_sms_handoff.h"
#include "customers/member_photo.h"
#include "customers/member_store.h"
#include "customers/record_grids.h"
#include "data/TdmSMS.h"
#include "data/custom_field_columns.h"
#include "data/database_error.h"
#include "data/password_hash.h"
#include "data/pinyin.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/screen_room.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>

namespace {

// The save button's caption also marks the mode: bsSkinButton1Click appends a member when it reads
// AddCaption and updates one otherwise.
const QString AddCaption = QStringLiteral("增加会员");
const QString ModifyCaption = QStringLiteral("会员修改");
// Written as both klx and kmc for a member without a card.
const QString NoCard = QStringLiteral("无卡会员");
// Indexes match bsSkinComboBox1: 0 discount card, 1 stored-value card, 2 count card. The saved klx
// is the name at the combo box's index.
const QStringList CardKinds = {QStringLiteral("折扣卡"), QStringLiteral("储值卡"),
                               QStringLiteral("计次卡")};

// A stored date as the editor shows it: nothing for an empty or zero date.
QString dateBoxText(const QVariant &value)
{
    // A value that is empty, starts with 00, or equals 00:00:00 gives an empty box.
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.startsWith(u"00") || text == QLatin1String("00:00:00"))
        return QString();
    // A date-time such as yyyy-MM-dd hh:mm:ss keeps only its first ten characters, and text that
    // does not parse as a date also gives an empty box.
    const std::optional<QDate> date = datetime::ParseDate(text.left(10));
    return date ? datetime::DateText(*date) : QString();
}

// A member stored without a card number has no card, whatever its iswk says: imported
// members keep iswk's default.
bool StoredWithoutCard(const QSqlRecord &member)
{
    // Either condition is enough: iswk true, or an empty hykh even when iswk is false.
    return member.value(QStringLiteral("iswk")).toBool()
        || member.value(QStringLiteral("hykh")).toString().isEmpty();
}

void showNotice(const QString &text, vcl::Icon icon)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, icon);
}

} // namespace

void TFmClientManager::prepareAdd(const QString &groupId, const QString &groupName)
{
    m_memberId.reset();
    // A new card number is "HY" followed by the current timestamp text.
    bsSkinEdit4->setText(QStringLiteral("HY") + TimestampText());
    Edit1->setText(groupId);
    bsSkinEdit26->setText(groupName);
    // The no-card box starts checked, and startCart(false) turns off the card controls and clears
    // the card kind to -1.
    bsSkinCheckRadioBox1->setChecked(true);
    startCart(false);
    // A new member has no calls or points yet, so both record tabs are hidden.
    bsSkinPageControl1->setTabVisible(1, false);
    bsSkinPageControl1->setTabVisible(2, false);
    bsSkinButton1->setText(AddCaption);
    bsSkinDateEdit1->clear();
    NewMemberMode = true;
}

// The mode is set before anything is loaded. If the member cannot be read, the dialog stays in
// modify mode with empty boxes, and save then updates m_memberId.
void TFmClientManager::prepareModify(int memberId, bool viewOnly)
{
    m_memberId = memberId;
    bsSkinButton1->setVisible(!viewOnly);
    NewMemberMode = false;
    bsSkinButton1->setText(ModifyCaption);
    if (!dmSMS)
        return;
    std::optional<QSqlRecord> member;
    try {
        member = LoadMember(*dmSMS, memberId);
    } catch (const DatabaseError &) {
    }
    if (!member)
        return;
    // The stored scheme name is kept so LoadDiscountSchemes can select it again after the card
    // kind fills the list.
    CurrentSchemeName = member->value(QStringLiteral("xflx")).toString();
    bsSkinButton12->show();
    Edit1->setText(member->value(QStringLiteral("lid")).toString());
    bsSkinEdit26->setText(member->value(QStringLiteral("lidtext")).toString());

    // Calls are looked up by the member's mobile number column sj.
    bindCallRecords(member->value(QStringLiteral("sj")).toString());
    dmSMS->OpenPointsHistory(QString::number(memberId));
    bsSkinDBGrid10->setModel(dmSMS->hyjfshowtempADOQuery.model());
    ShowGridColumns(*bsSkinDBGrid10, *dmSMS->hyjfshowtempADOQuery.model(),
                    {{"fdid", u"会员序号"},
                     {"hymc", u"会员名称"},
                     {"jftype", u"积分类型"},
                     {"sjjf", u"积分"},
                     {"jfje", u"消费金额"},
                     {"jfrq", u"积分时间"}});

    const bool withoutCard = StoredWithoutCard(*member);
    bsSkinCheckRadioBox1->setChecked(withoutCard);
    // The checkbox can be changed only for a member stored without a card, so a member with a card
    // cannot be made card-less here.
    bsSkinCheckRadioBox1->setEnabled(withoutCard);
    if (!withoutCard) {
        // startCart(true) first selects kind 0; selectCardKind then moves to the stored kind and
        // loads its schemes.
        startCart(true);
        bsSkinEdit4->setText(member->value(QStringLiteral("hykh")).toString());
        selectCardKind(member->value(QStringLiteral("klx")).toString());
    }
    // Card kind, scheme and number are locked for an existing member; bsSkinButton12 can unlock
    // only the scheme.
    bsSkinComboBox5->setEnabled(false);
    bsSkinComboBox1->setEnabled(false);
    bsSkinEdit4->setEnabled(false);
    // The level is selected later, in FormShow, once LoadCardLevels has filled the list.
    m_storedLevel = member->value(QStringLiteral("kmc")).toString();
    // The record is kept for fillFromMember, which runs on the first show.
    m_member = *member;
}

void TFmClientManager::bindCallRecords(const QString &number)
{
    // Newest call first; the number is passed as a bound value, not joined into the SQL.
    dmSMS->LdxxfindADOQuery.open(
        QStringLiteral("SELECT * FROM ldxx WHERE phone = ? ORDER BY ctime DESC"),
        {number});
    // A new colouring proxy is created on each call, parented to the dialog, over the freshly
    // opened query.
    auto *calls = new CallRecordColours(this);
    calls->setSourceModel(dmSMS->LdxxfindADOQuery.model());
    bsSkinDBGrid14->setModel(calls);
    ShowGridColumns(*bsSkinDBGrid14, *dmSMS->LdxxfindADOQuery.model(),
                    {{"id", u"序号"},
                     {"ctime", u"来电时间"},
                     {"phone", u"来电号码"},
                     {"ztype", u"类型"},
                     {"qy", u"区域"},
                     {"timeld", u"来电开始"},
                     {"timejt", u"来电结束"},
                     {"timelen", u"通话时长"},
                     {"lyfilename", u"录音文件"},
                     {"bz", u"备注"}});
}

void TFmClientManager::showCallRecords(const QString &number)
{
    if (!dmSMS)
        return;
    bindCallRecords(number);
    // prepareAdd may have hidden the calls tab, so it is shown again before it is brought to the
    // front.
    bsSkinPageControl1->setTabVisible(1, true);
    bsSkinPageControl1->setCurrentIndex(1);
}

void TFmClientManager::selectCardKind(const QString &kind)
{
    // An unknown kind, such as 无卡会员, leaves the combo box unchanged.
    const int index = static_cast<int>(CardKinds.indexOf(kind));
    if (index < 0)
        return;
    // Signals are blocked so the change handler runs once, by the explicit call below, and not
    // also through currentIndexChanged.
    const QSignalBlocker blocker(bsSkinComboBox1);
    bsSkinComboBox1->setCurrentIndex(index);
    bsSkinComboBox1Change();
}

void TFmClientManager::startCart(bool enable)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             bsSkinEdit4, bsSkinButton6, bsSkinButton11, bsSkinComboBox1, bsSkinComboBox5,
             bsSkinComboBox2, lblCardNumber, lblCardKind, lblLevel})
        widget->setEnabled(enable);
    // Index -1 clears the kind. When the index really changes, currentIndexChanged runs
    // bsSkinComboBox1Change, which for index 0 turns the scheme and password controls off.
    bsSkinComboBox1->setCurrentIndex(enable ? 0 : -1);
}

void TFmClientManager::set_use(bool enable)
{
    // The scheme and password controls go together: off for a discount card, on for stored-value
    // and count cards.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             bsSkinComboBox5, lblScheme, bsSkinEdit7, bsSkinEdit8, lblPassword,
             lblPasswordAgain})
        widget->setEnabled(enable);
}

void TFmClientManager::showEvent(QShowEvent *event)
{
    // Only the first show loads the content and sizes the dialog; later shows just run the base
    // handler.
    const bool first = !m_shown;
    if (first) {
        m_shown = true;
        FormShow();
        // As large as its panels want where the screen has room; they scroll where not.
        FitToScreen(*this);
    }
    QDialog::showEvent(event);
    // Centred over a small call window, its bottom could lie below the screen.
    if (first)
        KeepWithinScreen(*this);
}

void TFmClientManager::FormShow()
{
    // The expiry and the four date custom fields are cleared before any member values are filled
    // in.
    bsSkinDateEdit2->clear();
    for (int index = 2; index < 6; ++index)
        customEdits[index]->clear();
    LoadCustomFieldCaptions();
    LoadCardLevels(m_storedLevel);
    // A new member gets the current time as creation date; an existing member gets its stored
    // values.
    if (NewMemberMode)
        bsSkinDateEdit3->setDateTime(vcl::Now());
    else if (m_member)
        fillFromMember(*m_member);
    // The two card-number buttons follow the card number box, which prepareModify disables.
    bsSkinButton6->setEnabled(bsSkinEdit4->isEnabled());
    bsSkinButton11->setEnabled(bsSkinEdit4->isEnabled());
}

void TFmClientManager::LoadCustomFieldCaptions()
{
    if (!dmSMS)
        return;
    try {
        QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                       QStringLiteral("SELECT mc FROM zdy ORDER BY ID"));
        // Up to twelve captions are taken in zdy's ID order and placed on the labels in index
        // order; if there are fewer rows, the remaining labels keep their text.
        for (int index = 0; index < 12 && query.next(); ++index)
            customLabels[index]->setText(query.value(0).toString().trimmed());
    } catch (const DatabaseError &) {
    }
}

void TFmClientManager::LoadCardLevels(const QString &currentLevel)
{
    if (!dmSMS)
        return;
    // Signals stay blocked while the list fills, so each addItem does not run the change handler;
    // it runs once at the end.
    const QSignalBlocker blocker(bsSkinComboBox2);
    try {
        QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                       QStringLiteral("SELECT kmc, zkl FROM zkk ORDER BY ID"));
        while (query.next()) {
            bsSkinComboBox2->addItem(query.value(0).toString());
            // Each rate goes to the hidden box at the same index as its level.
            bsSkinComboBox3->addItem(query.value(1).toString());
        }
    } catch (const DatabaseError &) {
    }
    // An empty or unknown stored level falls back to the first level.
    const int found = currentLevel.isEmpty() ? -1 : bsSkinComboBox2->findText(currentLevel);
    bsSkinComboBox2->setCurrentIndex(found >= 0 ? found : 0);
    bsSkinComboBox2Change();
}

void TFmClientManager::LoadDiscountSchemes(const QString &condition)
{
    bsSkinComboBox5->clear();
    bsSkinComboBox6->clear();
    if (!dmSMS)
        return;
    try {
        QSqlQuery query = RunStatement(
            dmSMS->connClient.database(),
            QStringLiteral("SELECT kmc, yhsm FROM kyhzl WHERE yhzlid") + condition
                + QStringLiteral(" ORDER BY ID"));
        while (query.next()) {
            bsSkinComboBox5->addItem(query.value(0).toString());
            bsSkinComboBox6->addItem(query.value(1).toString());
        }
    } catch (const DatabaseError &) {
    }
    // The member's stored scheme is selected again; with no match the first entry is taken, and an
    // empty list stays at none.
    const int found = bsSkinComboBox5->findText(CurrentSchemeName);
    bsSkinComboBox5->setCurrentIndex(found >= 0 ? found : 0);
}

void TFmClientManager::bsSkinComboBox1Change()
{
    // Index 0 is the discount card, 1 the stored-value card and 2 the count card, as in CardKinds;
    // -1 (no kind) changes nothing.
    switch (bsSkinComboBox1->currentIndex()) {
    case 0:
        set_use(false);
        // A discount card has no scheme, so the scheme box is cleared.
        bsSkinComboBox5->setCurrentIndex(-1);
        break;
    case 1:
        set_use(true);
        LoadDiscountSchemes(QStringLiteral("<>3"));
        lblScheme->setText(QStringLiteral("优惠方式"));
        break;
    case 2:
        set_use(true);
        LoadDiscountSchemes(QStringLiteral("=3"));
        lblScheme->setText(QStringLiteral("计次方式"));
        break;
    default:
        break;
    }
}

void TFmClientManager::bsSkinComboBox2Change()
{
    const int index = bsSkinComboBox2->currentIndex();
    if (index < 0)
        return;
    const QString rate = bsSkinComboBox3->itemText(index).trimmed();
    // Example: a rate of 1 reads 默认无折扣优惠; a rate of 0.85 loses its "0." and reads "85 折", and 0.8
    // reads "8 折".
    QString text = rate == QLatin1String("1")
                       ? QStringLiteral("默认无折扣优惠")
                       : QString(rate).remove(QStringLiteral("0.")) + QStringLiteral(" 折");
    // The default level locks the card number and kind, and the label tells the user any card
    // number will do.
    if (bsSkinComboBox2->currentText() == QStringLiteral("默认会员")) {
        bsSkinEdit4->setEnabled(false);
        bsSkinComboBox1->setEnabled(false);
        text += QStringLiteral("，请随便输入卡号");
    }
    bsSkinStdLabel38->setText(text);
}

void TFmClientManager::fillFromMember(const QSqlRecord &member)
{
    // Each column as the member grid shows it (money as its amount, not its units).
    const auto text = [&member](const char *column) {
        const QString name = QString::fromLatin1(column);
        return ColumnFieldText(DatabaseFile::Main, QStringLiteral("Custom"), name,
                               member.value(name));
    };
    const QString photo = text("zpxx").trimmed();
    edt_Photo->setText(photo);
    if (!photo.isEmpty()) {
        // The stored name is passed through SafeMemberPhotoFile; an empty result or a file that
        // will not load leaves the picture blank.
        const QString file = SafeMemberPhotoFile(photo);
        QPixmap picture;
        if (!file.isEmpty() && picture.load(file))
            Image4->setPixmap(picture.scaled(Image4->size(), Qt::KeepAspectRatio));
    }
    bsSkinEdit1->setText(text("khmc"));
    bsSkinEdit5->setText(text("hyjf"));
    bsSkinEdit9->setText(text("knje"));
    bsSkinDateEdit1->setText(dateBoxText(member.value(QStringLiteral("sr"))));
    // An unparsable ctime leaves the box at its minimum, which shows blank and is saved as null.
    if (const std::optional<QDateTime> created =
            datetime::ParseDateTime(member.value(QStringLiteral("ctime")).toString()))
        bsSkinDateEdit3->setDateTime(*created);
    bsSkinDateEdit2->setText(dateBoxText(member.value(QStringLiteral("hydq"))));
    const QString sex = text("xb");
    // Sex maps to the combo items: empty gives 0, 男 gives 1, and any other text gives 2.
    bsSkinComboBox4->setCurrentIndex(sex.isEmpty() ? 0 : sex == QStringLiteral("男") ? 1 : 2);
    jsr->setText(text("jsr"));
    // The referrer of an existing member cannot be changed here.
    jsr->setEnabled(false);
    btnReferrer->setEnabled(false);
    bsSkinEdit21->setText(text("khxj"));
    edtCRemark->setPlainText(text("bz"));
    bsSkinEdit10->setText(text("gsmc"));
    bsSkinEdit11->setText(text("dh"));
    bsSkinEdit12->setText(text("txdz"));
    bsSkinEdit13->setText(text("zy"));
    bsSkinEdit18->setText(text("qq"));
    bsSkinEdit27->setText(text("email"));
    for (int index = 0; index < 12; ++index) {
        const QVariant value = member.value(CustomFieldColumns[index]);
        // Custom fields 3 to 6 (indexes 2 to 5) go through dateBoxText; the others show their raw
        // stored value.
        customEdits[index]->setText(index >= 2 && index < 6 ? dateBoxText(value)
                                                            : value.toString());
    }
    // With numbers masked, both phone boxes show MaskedNumber, and collectColumns then leaves sj
    // and sj2 out unless the text was changed.
    const bool masked = NumbersMasked();
    bsSkinEdit3->setText(masked ? MaskedNumber : text("sj2"));
    bsSkinEdit2->setText(masked ? MaskedNumber : text("sj"));
    if (StoredWithoutCard(member)) {
        bsSkinCheckRadioBox1->setChecked(true);
        bsSkinCheckRadioBox1->setEnabled(true);
    }
}

bool TFmClientManager::collectColumns(MemberColumns &columns, QString &error) const
{
    const QString name = bsSkinEdit1->text();
    const bool masked = NumbersMasked();
    // jm holds the pinyin initials of the name and is rewritten with khmc on every save.
    columns = {{QStringLiteral("khmc"), name}, {QStringLiteral("jm"), PinyinInitials(name)}};
    if (!(masked && bsSkinEdit3->text() == MaskedNumber))
        columns.emplace_back(QStringLiteral("sj2"), bsSkinEdit3->text());
    if (!(masked && bsSkinEdit2->text() == MaskedNumber))
        columns.emplace_back(QStringLiteral("sj"), bsSkinEdit2->text());
    // An empty group ID is saved as 0.
    const QString groupId = Edit1->text().isEmpty() ? QStringLiteral("0") : Edit1->text();
    const QDateTime createdBox = bsSkinDateEdit3->dateTime();
    // The minimum date-time is the blank box and is saved as null.
    const QVariant created = createdBox == bsSkinDateEdit3->minimumDateTime()
                                 ? QVariant()
                                 : QVariant(datetime::StoredDateTime(createdBox));
    columns.insert(columns.end(),
                   {{QStringLiteral("zpxx"), edt_Photo->text()},
                    {QStringLiteral("xb"), bsSkinComboBox4->currentText()},
                    {QStringLiteral("khxj"), bsSkinEdit21->text()},
                    {QStringLiteral("jsr"), jsr->text()},
                    {QStringLiteral("lid"), groupId},
                    {QStringLiteral("lidtext"), bsSkinEdit26->text()},
                    {QStringLiteral("ctime"), created}});

    // On a bad date the lambda puts the box's caption into error and returns false; the caller
    // stops at the first bad date.
    const auto addDate = [&](const QString &column, const QLineEdit *box,
                             const QString &caption) {
        QVariant value;
        if (!MemberDateValue(box->text(), value)) {
            error = QStringLiteral("日期格式不正确：") + caption;
            return false;
        }
        columns.emplace_back(column, value);
        return true;
    };
    if (!addDate(QStringLiteral("sr"), bsSkinDateEdit1, QStringLiteral("生日"))
        || !addDate(QStringLiteral("hydq"), bsSkinDateEdit2, QStringLiteral("会员到期时间")))
        return false;
    columns.insert(columns.end(), {{QStringLiteral("bz"), edtCRemark->toPlainText()},
                                   {QStringLiteral("gsmc"), bsSkinEdit10->text()},
                                   {QStringLiteral("dh"), bsSkinEdit11->text()},
                                   {QStringLiteral("txdz"), bsSkinEdit12->text()},
                                   {QStringLiteral("zy"), bsSkinEdit13->text()},
                                   {QStringLiteral("qq"), bsSkinEdit18->text()},
                                   {QStringLiteral("email"), bsSkinEdit27->text()}});
    // Custom fields in the order hy, sfz, ch, zw, gjz, ywy, then gly, khlx, ly.
    for (const int index : {6, 7, 10, 9, 11, 8})
        columns.emplace_back(CustomFieldColumns[index], customEdits[index]->text());
    columns.emplace_back(QStringLiteral("gly"), Session.SmsAccount);
    for (const int index : {0, 1})
        columns.emplace_back(CustomFieldColumns[index], customEdits[index]->text());
    for (int index = 2; index < 6; ++index) {
        // The date custom fields report their error with the current caption from zdy, not with a
        // fixed name.
        if (!addDate(CustomFieldColumns[index], customEdits[index],
                     customLabels[index]->text()))
            return false;
    }
    // iswk is written as 1 or 0 from the no-card checkbox.
    columns.emplace_back(QStringLiteral("iswk"), bsSkinCheckRadioBox1->isChecked() ? 1 : 0);
    addCardColumns(columns);
    return true;
}

void TFmClientManager::addCardColumns(MemberColumns &columns) const
{
    // A card-less member writes no card number, password or scheme; both klx and kmc become 无卡会员.
    if (bsSkinCheckRadioBox1->isChecked()) {
        columns.insert(columns.end(),
                       {{QStringLiteral("klx"), NoCard}, {QStringLiteral("kmc"), NoCard}});
        return;
    }
    columns.emplace_back(QStringLiteral("hykh"), bsSkinEdit4->text());
    const int kind = bsSkinComboBox1->currentIndex();
    // Kind -1 means none selected, so no klx column is written.
    if (kind >= 0)
        columns.emplace_back(QStringLiteral("klx"), CardKinds[kind]);
    // An empty password box keeps the stored password; a typed one is kept as a hash.
    if (!bsSkinEdit7->text().isEmpty())
        columns.emplace_back(QStringLiteral("khmm"), HashPassword(bsSkinEdit7->text()));
    // Every kind except 0 writes xflx from the scheme box.
    if (kind != 0)
        columns.emplace_back(QStringLiteral("xflx"), bsSkinComboBox5->currentText());
    columns.emplace_back(QStringLiteral("kmc"), bsSkinComboBox2->currentText());
}

void TFmClientManager::bsSkinButton1Click()
{
    const MemberCheckInput input{bsSkinEdit7->text(),  bsSkinEdit8->text(),
                                 bsSkinEdit1->text(),  bsSkinEdit2->text(),
                                 bsSkinEdit3->text(),  NewMemberMode,
                                 Edit1->text(),        bsSkinEdit26->text(),
                                 bsSkinCheckRadioBox1->isChecked(), bsSkinEdit4->text()};
    // The field checks run first. Column collection runs only when they pass, and can report a bad
    // date into the same problem text.
    QString problem = CheckMemberInput(input);
    MemberColumns columns;
    if (problem.isEmpty())
        collectColumns(columns, problem);
    if (!problem.isEmpty()) {
        vcl::MessageBox(problem, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // The caption set by prepareAdd or prepareModify decides between appending and updating.
    const bool append = bsSkinButton1->text() == AddCaption;
    const QString name = bsSkinEdit1->text();
    try {
        // A modify without a member ID becomes a DatabaseError, so it ends in the same 保存失败 notice
        // as a database failure.
        if (!dmSMS || (!append && !m_memberId))
            throw DatabaseError(QStringLiteral("没有要修改的会员"));
        // An empty ID makes SaveMember append. The text argument names the action and the member,
        // and the result is kept for savedMemberId.
        m_savedId = SaveMember(*dmSMS, append ? std::nullopt : m_memberId,
                               (append ? QStringLiteral("增加会员：")
                                       : QStringLiteral("修改会员："))
                                   + name,
                               columns);
    } catch (const DatabaseError &) {
        showNotice(QStringLiteral("保存失败。"), vcl::Icon::Information);
        return;
    } catch (const std::exception &) {
        // Any other exception gets a separate notice with no caption, and the dialog stays open.
        vcl::MessageBox(QStringLiteral("保存失败，请重试！"), QString(), vcl::Buttons::Ok,
                        vcl::Icon::None);
        return;
    }
    // The card-opening SMS goes only once the new member is committed.
    if (NewMemberMode && !bsSkinCheckRadioBox1->isChecked() && AccountSettings.CardOpenSmsOn)
        HandOverTriggeredSms(bsSkinEdit2->text().trimmed(),
                             CardOpenSmsText(AccountSettings.CardOpenSmsTemplate, name,
                                             bsSkinEdit2->text(), bsSkinEdit4->text()));
    showNotice(QStringLiteral("保存成功。"), vcl::Icon::Information);
    try {
        // The member list is reloaded; a failure here is ignored and does not undo the save.
        dmSMS->OpenAllClients();
    } catch (const DatabaseError &) {
    }
    // The dialog is accepted only after a successful save, so savedMemberId then holds the saved
    // member's ID.
    accept();
}
