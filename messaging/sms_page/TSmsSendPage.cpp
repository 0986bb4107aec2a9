/*
 * Builds the SMS compose page from three parts: a message group (signature, text, phone-style
 * preview, counters), a number group (entry, filters, list, import commands) and a status bar.
 * Every text change recomputes the part count and preview through UpdateSmsLengthInfo. Number-list
 * buttons are forwarded to a NumberListCommands object, and scheduling goes through the
 * TFmDssendTimeSetup helpers into ScheduledSendTime. PersonalisedMode selects which controls
 * layOutForMode shows, and switching modes with unsent content asks first and then clears the
 * page. The preview expands placeholders for each number through dmSMS.
 */
#include "messaging/sms_page/TSmsSendPage.h"

#include "core/account_state.h"
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "core/main_window_services.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/number_lists/number_list_imports.h"
#include "messaging/phrase_check.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/sms_page/TFmSendPreview.h"
#include "messaging/sms_page/sms_text_parts.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

using vcl::named;
using vcl::button;

// Put into the signature field when UpdateSmsLengthInfo finds that field empty.
const QString DefaultSignature = QStringLiteral("Quenlow公司");
const QString QuoteRefusal = QStringLiteral("信息内容包含非法字符 引号或者双引号，请重试！");
const QString EmptyListRefusal = QStringLiteral("没有可以发送的手机号码。");
const QString EmptyTextRefusal = QStringLiteral("信息内容为空，请输入信息。");
const QString OrdinaryGroupCaption = QStringLiteral("号码列表");
// Group title in personalised mode, giving the advised order of the three filters.
const QString PersonalisedGroupCaption =
    QStringLiteral("为提高过滤速度：请先过滤汉字，再过滤非法号码，最后过滤重号。");

// The 21 fields of "其他系统字段", in menu order.
const char16_t *const SystemFields[] = {
    u"积分",     u"生日",     u"手机号码", u"会员卡号",         u"性别",     u"累积消费",
    u"会员到期时间", u"卡内金额/次数间", u"通讯地址", u"会员状态", u"星级",     u"公司名称",
    u"手机2",    u"介绍人",   u"邮箱",     u"职业",             u"QQ",       u"公司电话",
    u"会员卡级别", u"会员卡类型", u"加入时间",
};

// True for any single or double quote; removeQuotes strips both kinds.
bool holdsQuote(const QString &text)
{
    return text.contains(u'\'') || text.contains(u'"');
}

} // namespace

// The build steps run in this order because each later step uses widgets an earlier one created.
// The field menus need pmGeXingChaRu, connectNumberList needs the list widgets, and layOutForMode
// touches controls from both sides. The counters stay empty until the first text change.
TSmsSendPage::TSmsSendPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinNotebook1Page0"));
    actSendSMS = named(new QAction(QStringLiteral("发送普通短信"), this), "actSendSMS");
    actSendCustomSMS = named(new QAction(QStringLiteral("发送个性短信"), this), "actSendCustomSMS");
    connect(actSendSMS, &QAction::triggered, this, &TSmsSendPage::actSendSMSExecute);
    connect(actSendCustomSMS, &QAction::triggered, this, &TSmsSendPage::actSendCustomSMSExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto *sides = new QHBoxLayout;
    layout->addLayout(sides, 1);
    auto *messageSide = new QWidget(this);
    auto *numberSide = new QWidget(this);
    // The message side gets three parts of the width for every two of the number side.
    sides->addWidget(messageSide, 3);
    sides->addWidget(numberSide, 2);
    new QVBoxLayout(messageSide);
    new QVBoxLayout(numberSide);
    messageSide->layout()->setContentsMargins(0, 0, 0, 0);
    numberSide->layout()->setContentsMargins(0, 0, 0, 0);
    buildMessageSide();
    buildNumberSide();
    // buildMessageSide holds grpMessage only in a local, so it is found here by object name.
    // Adding it to the layout reparents it into messageSide.
    messageSide->layout()->addWidget(findChild<QGroupBox *>(QStringLiteral("grpMessage")));
    numberSide->layout()->addWidget(grpTelphone);
    buildStatusBar();
    layout->addWidget(sbSendSMS);
    BuildFieldMenus();
    connectNumberList();
    edtQianMing1->setText(Account.SmsSignature);
    layOutForMode(false);
}

void TSmsSendPage::buildMessageSide()
{
    auto *group = named(new QGroupBox(QStringLiteral("短信内容"), this), "grpMessage");
    auto *layout = new QVBoxLayout(group);

    auto *signatureRow = new QHBoxLayout;
    signatureRow->addWidget(new QLabel(QStringLiteral("短信签名"), group));
    signatureRow->addWidget(new QLabel(QStringLiteral("【"), group));
    // edtQianMing1 is the visible, disabled signature that the length count reads. edtQianMing
    // below is hidden, and it is the one that clientSignature and the phrase check use.
    edtQianMing1 = named(new QLineEdit(group), "edtQianMing1");
    edtQianMing1->setReadOnly(true);
    edtQianMing1->setEnabled(false);
    signatureRow->addWidget(edtQianMing1, 1);
    signatureRow->addWidget(new QLabel(QStringLiteral("】"), group));
    edtQianMing = named(new QLineEdit(group), "edtQianMing");
    edtQianMing->setReadOnly(true);
    edtQianMing->setVisible(false);
    // Hidden radio buttons; rbMobile starts checked.
    rbMobile = named(new QRadioButton(QStringLiteral("手机"), group), "rbMobile");
    rbMobile->setChecked(true);
    rbMobile->setVisible(false);
    rbPHS = named(new QRadioButton(QStringLiteral("小灵通"), group), "rbPHS");
    rbPHS->setVisible(false);
    layout->addLayout(signatureRow);

    auto *textRow = new QHBoxLayout;
    mmoSmsMessage = named(new QPlainTextEdit(group), "mmoSmsMessage");
    textRow->addWidget(mmoSmsMessage, 1);
    // The phone picture shows the last part as it will arrive.
    imgPreview = named(new QLabel(group), "imgPreview");
    imgPreview->setFixedSize(170, 250);
    imgPreview->setStyleSheet(QStringLiteral(
        "#imgPreview { background: #2b2b2b; border-radius: 18px; }"
        "#lblMessagePreview { background: #e8f4e0; color: black; padding: 4px; }"));
    auto *screen = new QVBoxLayout(imgPreview);
    // The margins keep the preview label inside the dark frame, like a screen.
    screen->setContentsMargins(12, 28, 12, 34);
    lblMessagePreview = named(new QLabel(imgPreview), "lblMessagePreview");
    lblMessagePreview->setWordWrap(true);
    lblMessagePreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    screen->addWidget(lblMessagePreview, 1);
    textRow->addWidget(imgPreview);
    layout->addLayout(textRow, 1);

    auto *counters = new QHBoxLayout;
    pnlContentLen = named(new QLabel(group), "pnlContentLen");
    pnlQianMingLen = named(new QLabel(group), "pnlQianMingLen");
    pnlTotalLen = named(new QLabel(group), "pnlTotalLen");
    // pnlTotalLen and the three part labels are hidden, but UpdateSmsLengthInfo still keeps their
    // text current.
    pnlTotalLen->setVisible(false);
    lblDixTiao = named(new QLabel(group), "lblDixTiao");
    lblGongxTiao = named(new QLabel(group), "lblGongxTiao");
    lblCitiaoxZi = named(new QLabel(group), "lblCitiaoxZi");
    for (QLabel *label : {pnlContentLen, pnlQianMingLen}) {
        label->setFrameShape(QFrame::StyledPanel);
        counters->addWidget(label);
    }
    for (QLabel *label : {lblDixTiao, lblGongxTiao, lblCitiaoxZi})
        label->setVisible(false);
    counters->addStretch();
    layout->addLayout(counters);

    auto *commands = new QHBoxLayout;
    btnInsertCustomWord = named(new QToolButton(group), "btnInsertCustomWord");
    btnInsertCustomWord->setText(QStringLiteral("个性插入"));
    btnInsertCustomWord->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty; BuildFieldMenus fills it.
    pmGeXingChaRu = named(new QMenu(btnInsertCustomWord), "pmGeXingChaRu");
    btnInsertCustomWord->setMenu(pmGeXingChaRu);
    btnCheckPharse = button(QStringLiteral("语法检测"), "btnCheckPharse", group);
    btnSelectPharse = button(QStringLiteral("短信库"), "btnSelectPharse", group);
    btnSaveToPharse = button(QStringLiteral("保存到短信库"), "btnSaveToPharse", group);
    // The phrase form attaches the command when it comes.
    btnSaveToPharse->setEnabled(false);
    commands->addWidget(btnInsertCustomWord);
    commands->addWidget(btnCheckPharse);
    commands->addWidget(btnSelectPharse);
    commands->addWidget(btnSaveToPharse);
    commands->addStretch();
    layout->addLayout(commands);

    // Stays hidden until SetScheduledTime accepts a valid time; btnCancelDq hides it again after a
    // Yes.
    pnlDsInfo = named(new QFrame(group), "pnlDsInfo");
    pnlDsInfo->setFrameShape(QFrame::StyledPanel);
    auto *scheduled = new QHBoxLayout(pnlDsInfo);
    scheduled->setContentsMargins(4, 2, 4, 2);
    scheduled->addWidget(new QLabel(QStringLiteral("定时"), pnlDsInfo));
    lblDsTime = named(new QLabel(pnlDsInfo), "lblDsTime");
    btnCancelDq = button(QStringLiteral("取消定时"), "btnCancelDq", pnlDsInfo);
    scheduled->addWidget(lblDsTime, 1);
    scheduled->addWidget(btnCancelDq);
    pnlDsInfo->setVisible(false);
    layout->addWidget(pnlDsInfo);

    auto *sendRow = new QHBoxLayout;
    btnSendSMS = button(QStringLiteral("发送"), "btnSendSMS", group);
    btnSetDsTime = button(QStringLiteral("定时设置"), "btnSetDsTime", group);
    btnSendPreview = button(QStringLiteral("发送预览"), "btnSendPreview", group);
    sendRow->addStretch();
    sendRow->addWidget(btnSendPreview);
    sendRow->addWidget(btnSetDsTime);
    sendRow->addWidget(btnSendSMS);
    layout->addLayout(sendRow);

    // Every text change reruns the length count, including an inserted placeholder or stripped
    // quotes.
    connect(mmoSmsMessage, &QPlainTextEdit::textChanged, this, &TSmsSendPage::mmoSmsMessageChange);
    connect(btnCheckPharse, &QPushButton::clicked, this, &TSmsSendPage::btnCheckPharseClick);
    connect(btnSelectPharse, &QPushButton::clicked, this, &TSmsSendPage::btnSelectPharseClick);
    connect(btnSetDsTime, &QPushButton::clicked, this, &TSmsSendPage::btnSetDsTimeClick);
    connect(btnCancelDq, &QPushButton::clicked, this, &TSmsSendPage::btnCancelDqClick);
    connect(btnSendPreview, &QPushButton::clicked, this, &TSmsSendPage::btnSendPreviewClick);
    connect(btnSendSMS, &QPushButton::clicked, this, &TSmsSendPage::btnSendSMSClick);
}

void TSmsSendPage::buildNumberSide()
{
    // Kept as a member because layOutForMode retitles it for each mode.
    grpTelphone = named(new QGroupBox(OrdinaryGroupCaption, this), "grpTelphone");
    auto *layout = new QVBoxLayout(grpTelphone);

    auto *entry = new QHBoxLayout;
    lblNewTel = named(new QLabel(QStringLiteral("手机号码"), grpTelphone), "lblNewTel");
    edtNewTel = named(new QLineEdit(grpTelphone), "edtNewTel");
    btnInputPhoneNum = button(QStringLiteral("输入"), "btnInputPhoneNum", grpTelphone);
    bsSkinButton391 = named(new QCheckBox(QStringLiteral("查询"), grpTelphone), "bsSkinButton391");
    bsSkinEdit4 = named(new QLineEdit(grpTelphone), "bsSkinEdit4");
    bsSkinButton39 = button(QStringLiteral("查询号码"), "bsSkinButton39", grpTelphone);
    entry->addWidget(lblNewTel);
    entry->addWidget(edtNewTel, 1);
    entry->addWidget(btnInputPhoneNum);
    entry->addWidget(bsSkinButton391);
    entry->addWidget(bsSkinEdit4, 1);
    entry->addWidget(bsSkinButton39);
    layout->addLayout(entry);

    auto *filters = new QHBoxLayout;
    bsSkinButton107 = button(QStringLiteral("过滤汉字"), "bsSkinButton107", grpTelphone);
    btnFilterDuplicate = button(QStringLiteral("过滤重号"), "btnFilterDuplicate", grpTelphone);
    btnFilterInvalidPhone =
        button(QStringLiteral("非法号码过滤"), "btnFilterInvalidPhone", grpTelphone);
    filters->addWidget(bsSkinButton107);
    filters->addWidget(btnFilterDuplicate);
    filters->addWidget(btnFilterInvalidPhone);
    filters->addStretch();
    layout->addLayout(filters);

    lbTelphone = named(new QListWidget(grpTelphone), "lbTelphone");
    // Several numbers can be selected at once for deletion.
    lbTelphone->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbTelphone->setSortingEnabled(false);
    // Seven columns of numbers, filled top to bottom.
    lbTelphone->setFlow(QListView::TopToBottom);
    lbTelphone->setWrapping(true);
    lbTelphone->setResizeMode(QListView::Adjust);
    // Each cell is 100 by 18 pixels. With wrapping on, the top-to-bottom flow starts a new column
    // when one is full.
    lbTelphone->setGridSize(QSize(100, 18));
    layout->addWidget(lbTelphone, 1);

    auto *commands = new QHBoxLayout;
    btnImportPhoneNum = named(new QToolButton(grpTelphone), "btnImportPhoneNum");
    btnImportPhoneNum->setText(QStringLiteral("导入"));
    btnImportPhoneNum->setPopupMode(QToolButton::InstantPopup);
    pmImportTel = named(new QMenu(btnImportPhoneNum), "pmImportTel");
    // Of the four import entries, only this one stays visible in personalised mode.
    menuImportClient = pmImportTel->addAction(QStringLiteral("会员管理导入"));
    menuImportExcelClient = pmImportTel->addAction(QStringLiteral("Excel导入"));
    menuImportText = pmImportTel->addAction(QStringLiteral("文本文件导入"));
    menuImportClipboard = pmImportTel->addAction(QStringLiteral("从剪粘板导入"));
    menuImportClient->setObjectName(QStringLiteral("menuImportClient"));
    menuImportExcelClient->setObjectName(QStringLiteral("menuImportExcelClient"));
    menuImportText->setObjectName(QStringLiteral("menuImportText"));
    menuImportClipboard->setObjectName(QStringLiteral("menuImportClipboard"));
    btnImportPhoneNum->setMenu(pmImportTel);
    btnDeletePhoneNum = button(QStringLiteral("删除"), "btnDeletePhoneNum", grpTelphone);
    btnClearPhoneNum = button(QStringLiteral("清空"), "btnClearPhoneNum", grpTelphone);
    btnExportTels = button(QStringLiteral("导出"), "btnExportTels", grpTelphone);
    commands->addWidget(btnImportPhoneNum);
    commands->addWidget(btnDeletePhoneNum);
    commands->addWidget(btnClearPhoneNum);
    commands->addWidget(btnExportTels);
    commands->addStretch();
    layout->addLayout(commands);
}

void TSmsSendPage::buildStatusBar()
{
    sbSendSMS = named(new QFrame(this), "sbSendSMS");
    sbSendSMS->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(sbSendSMS);
    layout->setContentsMargins(4, 1, 4, 1);
    pnlSendStatus = named(new QLabel(sbSendSMS), "pnlSendStatus");
    pbSendSMS = named(new QProgressBar(sbSendSMS), "pbSendSMS");
    pbSendSMS->setValue(0);
    pbSendSMS->setTextVisible(false);
    pnlSendResponse = named(new QLabel(sbSendSMS), "pnlSendResponse");
    pnlTelStat = named(new QLabel(sbSendSMS), "pnlTelStat");
    // Stretch factors of 2:2:2:1 give the count panel the narrowest slot.
    layout->addWidget(pnlSendStatus, 2);
    layout->addWidget(pbSendSMS, 2);
    layout->addWidget(pnlSendResponse, 2);
    layout->addWidget(pnlTelStat, 1);
}

void TSmsSendPage::BuildFieldMenus()
{
    // Clearing first lets the menu be rebuilt without duplicate entries.
    pmGeXingChaRu->clear();
    N5 = named(pmGeXingChaRu->addAction(QStringLiteral("姓名")), "N5");
    N6 = named(pmGeXingChaRu->addAction(QStringLiteral("姓")), "N6");
    N7 = named(pmGeXingChaRu->addAction(QStringLiteral("名")), "N7");
    for (QAction *item : {N5, N6, N7})
        connect(item, &QAction::triggered, this, [this, item] { N6Click(item->text()); });
    N36 = named(pmGeXingChaRu->addMenu(QStringLiteral("其他系统字段")), "N36");
    for (const char16_t *field : SystemFields) {
        const QString caption = QString::fromUtf16(field);
        // The caption is captured by value, so each system field inserts its own name.
        connect(N36->addAction(caption), &QAction::triggered, this,
                [this, caption] { FieldMenuClick(caption, false); });
    }
    // The custom submenu, if one was set, is added again after the rebuild so that it comes last.
    if (N9)
        pmGeXingChaRu->addMenu(N9);
}

void TSmsSendPage::setCustomFieldMenu(QMenu *menu)
{
    // Kept so that BuildFieldMenus can re-add it after clearing the menu.
    N9 = menu;
    if (N9)
        pmGeXingChaRu->addMenu(N9);
}

void TSmsSendPage::N6Click(const QString &caption)
{
    FieldMenuClick(caption, false);
}

void TSmsSendPage::FieldMenuClick(const QString &caption, bool customField)
{
    // customField picks the prefix: true gives <%自定义.caption%> and false gives <%联系人.caption%>.
    insertPlaceholder((customField ? QStringLiteral("<%自定义.") : QStringLiteral("<%联系人."))
                      + caption + QStringLiteral("%>"));
}

void TSmsSendPage::insertPlaceholder(const QString &token)
{
    // Inserts at the caret, replacing any selection. The resulting text change updates the
    // counters.
    mmoSmsMessage->textCursor().insertText(token);
}

void TSmsSendPage::mmoSmsMessageChange()
{
    UpdateSmsLengthInfo();
}

void TSmsSendPage::UpdateSmsLengthInfo()
{
    // An empty signature is replaced by the default after a warning, so the count below never runs
    // without a signature.
    if (edtQianMing1->text().isEmpty()) {
        vcl::MessageBox(QStringLiteral("必须带签名，强制默认为Quenlow公司"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Warning);
        edtQianMing1->setText(DefaultSignature);
    }
    // The text plus signature is split into parts of Account.SmsPartLength; the part texts and
    // lengths are kept in members.
    const SmsLengthInfo info = ComputeSmsLengthInfo(mmoSmsMessage->toPlainText(),
                                                    edtQianMing1->text(), Account.SmsPartLength);
    SmsPartCount = info.partCount;
    SmsPartTexts = info.parts.texts;
    SmsPartLengths = info.parts.lengths;
    // Points at the last part, or at -1 when there is none. Three parts give index 2, shown as 第3条
    // and 共3条. No parts give 第0条, an empty preview and 此条0字.
    SmsPartIndex = static_cast<int>(SmsPartTexts.size()) - 1;
    const bool hasPart = SmsPartIndex >= 0;
    lblMessagePreview->setText(hasPart ? SmsPartTexts.last() : QString());
    pnlContentLen->setText(QStringLiteral("内容 %1 字").arg(info.contentLength));
    pnlQianMingLen->setText(QStringLiteral("签名 %1 字").arg(info.signatureLength));
    pnlTotalLen->setText(
        QStringLiteral("共 %1 字 共 %2 条").arg(info.totalLength).arg(SmsPartCount));
    lblDixTiao->setText(QStringLiteral("第%1条").arg(hasPart ? SmsPartIndex + 1 : 0));
    lblGongxTiao->setText(QStringLiteral("共%1条").arg(SmsPartCount));
    lblCitiaoxZi->setText(QStringLiteral("此条%1字").arg(hasPart ? SmsPartLengths.last() : 0));
    // The part labels turn red once the message needs two or more parts.
    const QString colour = SmsPartCount >= 2 ? QStringLiteral("color: red;")
                                             : QStringLiteral("color: black;");
    for (QLabel *label : {lblDixTiao, lblGongxTiao, lblCitiaoxZi})
        label->setStyleSheet(colour);
}

void TSmsSendPage::EnableSmsControls(bool enabled)
{
    // These controls are switched off while the preview runs and whenever the number-list commands
    // call enableControls.
    const QList<QWidget *> controls = {
        edtNewTel,          btnInputPhoneNum, btnImportPhoneNum, btnDeletePhoneNum,
        btnClearPhoneNum,   btnFilterDuplicate, btnFilterInvalidPhone, btnSendSMS,
        btnSetDsTime,       btnExportTels,    btnSendPreview,    bsSkinButton39,
        bsSkinButton391,    bsSkinButton107,
    };
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

void TSmsSendPage::ShowTelCount()
{
    pnlTelStat->setText(QStringLiteral("共 %1 条。").arg(lbTelphone->count()));
}

void TSmsSendPage::clearPage()
{
    // Clearing non-empty text fires a text change, so the counters are recomputed for the empty
    // message.
    if (!mmoSmsMessage->toPlainText().isEmpty())
        mmoSmsMessage->clear();
    edtNewTel->clear();
    lbTelphone->clear();
    ScheduledSendTime = QDateTime();
    pnlDsInfo->setVisible(false);
    // The count panel is emptied rather than set to zero.
    pnlTelStat->clear();
    lblMessagePreview->clear();
}

void TSmsSendPage::layOutForMode(bool personalised)
{
    // Ordinary mode shows manual entry and the three filters. Personalised mode instead shows the
    // query field, its button and the insert-field button. The callers set PersonalisedMode
    // themselves.
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblNewTel, edtNewTel, btnInputPhoneNum, bsSkinButton391, bsSkinButton107,
             btnFilterDuplicate, btnFilterInvalidPhone})
        control->setVisible(!personalised);
    bsSkinEdit4->setVisible(personalised);
    bsSkinButton39->setVisible(personalised);
    btnInsertCustomWord->setVisible(personalised);
    for (QAction *entry : {menuImportExcelClient, menuImportText, menuImportClipboard})
        entry->setVisible(!personalised);
    grpTelphone->setTitle(personalised ? PersonalisedGroupCaption : OrdinaryGroupCaption);
}

void TSmsSendPage::actSendSMSExecute()
{
    // Unsent content means any text or at least one number.
    const bool hasContent = !mmoSmsMessage->toPlainText().isEmpty() || lbTelphone->count() > 0;
    // Only a switch away from personalised mode with content asks first. No leaves both page and
    // mode as they are; Yes clears the page first.
    if (PersonalisedMode && hasContent) {
        if (vcl::MessageBox(
                QStringLiteral("有未发送的个性短信，确定切换到发送普通短信模式？"),
                vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
            != vcl::Answer::Yes)
            return;
        clearPage();
    }
    layOutForMode(false);
    PersonalisedMode = false;
    // pt marks ordinary mode in the shared window state.
    MainWindowState.SendMode = QStringLiteral("pt");
}

void TSmsSendPage::actSendCustomSMSExecute()
{
    const bool hasContent = !mmoSmsMessage->toPlainText().isEmpty() || lbTelphone->count() > 0;
    // Mirrors actSendSMSExecute: only leaving ordinary mode with content asks before clearing.
    if (!PersonalisedMode && hasContent) {
        if (vcl::MessageBox(
                QStringLiteral("有未发送的普通短信，确定要切换到发送个性短信模式？"),
                vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
            != vcl::Answer::Yes)
            return;
        clearPage();
    }
    layOutForMode(true);
    // When the shared mode already reads gx, the text, list and entry field are cleared as well,
    // without asking.
    if (MainWindowState.SendMode == u"gx") {
        if (!mmoSmsMessage->toPlainText().isEmpty())
            mmoSmsMessage->clear();
        lbTelphone->clear();
        edtNewTel->clear();
    }
    PersonalisedMode = true;
}

bool TSmsSendPage::removeQuotes()
{
    const QString text = mmoSmsMessage->toPlainText();
    // Returns false without changing anything when the text holds no quote.
    if (!holdsQuote(text))
        return false;
    vcl::MessageBox(QuoteRefusal, vcl::CaptionNotice);
    QString cleaned = text;
    // Both kinds are stripped, so it's becomes its. setPlainText then reruns the counters. The
    // caller stops on true, leaving the user to retry.
    cleaned.remove(u'\'').remove(u'"');
    mmoSmsMessage->setPlainText(cleaned);
    return true;
}

bool TSmsSendPage::checkTextAndList()
{
    // The list is checked before the text, so when both are empty only the empty-list message
    // appears. Whitespace-only text counts as empty.
    if (lbTelphone->count() == 0) {
        vcl::MessageBox(EmptyListRefusal, vcl::CaptionNotice);
        return false;
    }
    if (mmoSmsMessage->toPlainText().trimmed().isEmpty()) {
        vcl::MessageBox(EmptyTextRefusal, vcl::CaptionNotice);
        return false;
    }
    return true;
}

void TSmsSendPage::btnCheckPharseClick()
{
    // A text that just had quotes stripped is not checked in the same click.
    if (removeQuotes())
        return;
    if (mmoSmsMessage->toPlainText().trimmed().isEmpty()) {
        vcl::MessageBox(EmptyTextRefusal, vcl::CaptionNotice);
        return;
    }
    // The hidden signature is appended bare, without the 【】 that clientSignature adds.
    ShowPhraseCheck(mmoSmsMessage->toPlainText() + edtQianMing->text());
}

void TSmsSendPage::btnSelectPharseClick()
{
    // The same page as the side button "短 语 库", under the same right.
    if (!m_phrasePage
        || !Services().CheckRight(Right::PhraseLibrary, PhraseLibraryRefusal))
        return;
    // The SMS tab first, then its phrase page.
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        // Each enclosing QTabWidget is switched to the tab that contains this page, so nested tab
        // widgets all end up showing it.
        auto *tabs = qobject_cast<QTabWidget *>(widget);
        if (!tabs)
            continue;
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->widget(index)->isAncestorOf(this))
                tabs->setCurrentIndex(index);
        }
    }
    // The phrase page is shown only when its parent is a QStackedWidget.
    if (auto *notebook = qobject_cast<QStackedWidget *>(m_phrasePage->parentWidget()))
        notebook->setCurrentWidget(m_phrasePage);
}

QString TSmsSendPage::sendTimeText() const
{
    // Fourteen digits, year first, with no separators. It is empty when no time is set.
    return ScheduledSendTime.isValid()
               ? ScheduledSendTime.toString(QStringLiteral("yyyyMMddHHmmss"))
               : QString();
}

QString TSmsSendPage::clientSignature() const
{
    // Wraps the hidden signature in 【】, or gives an empty string when the signature is empty.
    return edtQianMing->text().isEmpty()
               ? QString()
               : QStringLiteral("【") + edtQianMing->text() + QStringLiteral("】");
}

void TSmsSendPage::btnSetDsTimeClick()
{
    // A schedule can only be set when both the list and the text are non-empty.
    if (!checkTextAndList())
        return;
    SetScheduledTime(this, ScheduledSendTime, lblDsTime, pnlDsInfo);
}

void TSmsSendPage::btnCancelDqClick()
{
    CancelScheduledTime(ScheduledSendTime, pnlDsInfo);
}

void TSmsSendPage::btnSendPreviewClick()
{
    if (!checkTextAndList())
        return;
    TFmSendPreview form(this);
    // Controls are disabled before the loop and re-enabled after the catch, so the normal path and
    // the failing path both restore them.
    EnableSmsControls(false);
    try {
        // A missing data module becomes an exception, so the single catch below reports it like
        // any expansion failure.
        if (!dmSMS)
            throw std::runtime_error("no data module");
        // Placeholders are read from the text alone, while the template carries the signature too.
        const QString messageTemplate = mmoSmsMessage->toPlainText() + clientSignature();
        const QStringList placeholders = ExtractPlaceholders(mmoSmsMessage->toPlainText());
        const int count = lbTelphone->count();
        // In personalised mode placeholders are expanded for every number. In ordinary mode they
        // are expanded only while the list holds at most OrdinaryBatchSize numbers; otherwise each
        // row shows the raw template.
        const bool expand = count <= OrdinaryBatchSize || PersonalisedMode;
        pbSendSMS->setMaximum(count);
        for (int index = 0; index < count; ++index) {
            // Lets pending events such as the status text repaint run during the loop, without
            // handling user input.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const QString number = lbTelphone->item(index)->text().trimmed();
            pnlSendStatus->setText(QStringLiteral("正在预览 ") + number);
            QString name;
            // Looks up the client by number and fills in name; the returned id drives the
            // expansion.
            const int clientId = dmSMS->FindClientIdByMobile(number, name);
            QString text = messageTemplate;
            if (expand) {
                QStringList values;
                // The values list is not used afterwards; only text goes into the row.
                dmSMS->ExpandPlaceholders(clientId, placeholders, values, messageTemplate, text);
            }
            // Serials start at 1, and every row gets the same send time.
            form.addRow(index + 1, name, number, sendTimeText(), text);
        }
        vcl::ShowModal(&form);
    } catch (...) {
        // Any exception from the data module or the expansion is reported with this one message.
        vcl::ShowMessage(QStringLiteral("个性内容不规整，请重设定！"));
    }
    pnlSendStatus->clear();
    EnableSmsControls(true);
}

void TSmsSendPage::connectNumberList()
{
    // Hands the list, count panel, entry field, query box and import button to NumberListCommands,
    // which is parented to this page. enableControls lets it lock the page during list operations.
    NumberListControls controls;
    controls.kind = 1;
    controls.list = lbTelphone;
    controls.countPanel = pnlTelStat;
    controls.edit = edtNewTel;
    controls.queryBox = bsSkinButton391;
    controls.importButton = btnImportPhoneNum;
    controls.enableControls = [this](bool enabled) { EnableSmsControls(enabled); };
    telList = new NumberListCommands(controls, this);
    connect(btnInputPhoneNum, &QPushButton::clicked, this, &TSmsSendPage::btnInputPhoneNumClick);
    connect(bsSkinButton39, &QPushButton::clicked, this, &TSmsSendPage::bsSkinButton39Click);
    connect(btnDeletePhoneNum, &QPushButton::clicked, this,
            &TSmsSendPage::btnDeletePhoneNumClick);
    connect(btnClearPhoneNum, &QPushButton::clicked, this, &TSmsSendPage::btnClearPhoneNumClick);
    connect(bsSkinButton107, &QPushButton::clicked, this, &TSmsSendPage::bsSkinButton107Click);
    connect(btnFilterInvalidPhone, &QPushButton::clicked, this,
            &TSmsSendPage::btnFilterInvalidPhoneClick);
    connect(btnFilterDuplicate, &QPushButton::clicked, this,
            &TSmsSendPage::btnFilterDuplicateClick);
    connect(btnExportTels, &QPushButton::clicked, this, &TSmsSendPage::btnExportTelsClick);
    connect(menuImportClient, &QAction::triggered, this, &TSmsSendPage::N2Click);
    connect(menuImportExcelClient, &QAction::triggered, this,
            &TSmsSendPage::menuImportExcelClientClick);
    connect(menuImportText, &QAction::triggered, this, &TSmsSendPage::menuImportTextClientClick);
    connect(menuImportClipboard, &QAction::triggered, this,
            &TSmsSendPage::menuImportClipboardClientClick);
}

// These number-list handlers forward to telList without checks of their own.
void TSmsSendPage::btnInputPhoneNumClick()
{
    telList->InputClick();
}

void TSmsSendPage::bsSkinButton39Click()
{
    // Looks up from the query field when it is shown, which layOutForMode does in personalised
    // mode, and from the entry field otherwise.
    telList->LookUp(bsSkinEdit4->isHidden() ? edtNewTel : bsSkinEdit4);
}

void TSmsSendPage::btnDeletePhoneNumClick()
{
    telList->DeleteClick();
}

void TSmsSendPage::btnClearPhoneNumClick()
{
    telList->ClearClick();
}

void TSmsSendPage::bsSkinButton107Click()
{
    telList->FilterChineseClick();
}

void TSmsSendPage::btnFilterInvalidPhoneClick()
{
    // Passes the mobile rule and the busy flag kept in the shared window state.
    telList->FilterInvalidClick(InvalidNumberRule::Mobile, MainWindowState.FilterInvalidBusy);
}

void TSmsSendPage::btnFilterDuplicateClick()
{
    telList->FilterDuplicateClick();
}

void TSmsSendPage::btnExportTelsClick()
{
    telList->ExportClick();
}

void TSmsSendPage::menuImportTextClientClick()
{
    // Text import takes no parent; the Excel and clipboard imports below are given the top-level
    // window.
    ImportNumbersFromTextFile();
}

void TSmsSendPage::menuImportExcelClientClick()
{
    ImportNumbersFromExcel(window());
}

void TSmsSendPage::menuImportClipboardClientClick()
{
    ImportNumbersFromClipboard(window());
}

void TSmsSendPage::N2Click()
{
    // The members tab "    会员管理    ", when the frame has it.
    QWidget *members = Services().Page ? Services().Page(MainWindowPage::Members) : nullptr;
    // Walks up from the members page and, in each tab widget on the way, selects the tab that is
    // the members page or contains it.
    for (QWidget *widget = members; widget; widget = widget->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int index = 0; index < tabs->count(); ++index) {
                if (tabs->widget(index)->isAncestorOf(members) || tabs->widget(index) == members)
                    tabs->setCurrentIndex(index);
            }
        }
    }
}
