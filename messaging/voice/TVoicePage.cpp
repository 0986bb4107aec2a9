/*
 * Builds the voice SMS page: a message side where the user either types text to be read out or
 * picks a voice file, and a number-list side, joined by a status bar. The two radio buttons switch
 * modes. In file mode Memo6 is disabled and holds the chosen file's path, and the three text
 * commands are disabled. The phrase check and scheduling handlers read Memo6 and refuse empty
 * content before going on. The scheduled start is kept in ScheduledVoiceTime and handed, with
 * bsSkinStdLabel31 and bsSkinPanel112, to the shared scheduling helpers.
 */
#include "messaging/voice/TVoicePage.h"

#include "core/main_window_services.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/phrase_check.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/voice/Tfluy.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

using vcl::named;
using vcl::button;

// Shown on entering text mode, before any typing replaces it with a live count.
const QString TextModeStart =
    QStringLiteral("当前模式：文本语音。当前输入字数:0字,最大字数为200字");
const QString FileModeLine =
    QStringLiteral("当前模式：语音文件。语音文件要求：1MB以内。格式：wav、MP3");
const QString QuoteRefusal = QStringLiteral("信息内容包含非法字符 引号或者双引号，请重试！");
const QString EmptyTextRefusal = QStringLiteral("信息内容为空，请输入信息。");
const QString EmptyListRefusal = QStringLiteral("没有可以发送的手机号码。");
// The SMS tab's notebook page of the phrase library.
constexpr int PhraseNotebookPage = 2;

} // namespace

TVoicePage::TVoicePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet29"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto *sides = new QHBoxLayout;
    layout->addLayout(sides, 1);

    auto *message = new QGroupBox(QStringLiteral("语音内容"), this);
    buildMessageSide(message);
    sides->addWidget(message, 3);
    // The shared helper builds the number list. Its callback lets the list switch this page's list
    // commands and send buttons on or off together through EnabledYYdxControls.
    numbers = BuildVoiceWebList(VoiceListKind, this,
                                [this](bool enabled) { EnabledYYdxControls(enabled); });
    sides->addWidget(numbers.group, 2);

    auto *status = new QFrame(this);
    status->setFrameShape(QFrame::StyledPanel);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 1, 4, 1);
    bsSkinStatusPanel6 = named(new QLabel(status), "bsSkinStatusPanel6");
    pnlVoiceSendResponse = named(new QLabel(status), "pnlVoiceSendResponse");
    // The count panel comes from the list helper but is reparented into this page's status bar,
    // next to the two status panels.
    numbers.countPanel->setParent(status);
    statusLayout->addWidget(bsSkinStatusPanel6, 2);
    statusLayout->addWidget(pnlVoiceSendResponse, 2);
    statusLayout->addWidget(numbers.countPanel, 1);
    layout->addWidget(status);
}

void TVoicePage::buildMessageSide(QGroupBox *group)
{
    auto *layout = new QVBoxLayout(group);

    auto *modes = new QHBoxLayout;
    bsSkinCheckRadioBox33 =
        named(new QRadioButton(QStringLiteral("文本语音"), group), "bsSkinCheckRadioBox33");
    bsSkinCheckRadioBox34 =
        named(new QRadioButton(QStringLiteral("语音文件"), group), "bsSkinCheckRadioBox34");
    // Text mode is the starting mode, which matches the TextModeStart line in bsSkinStatusPanel2.
    bsSkinCheckRadioBox33->setChecked(true);
    modes->addWidget(bsSkinCheckRadioBox33);
    modes->addWidget(bsSkinCheckRadioBox34);
    modes->addStretch();
    modes->addWidget(new QLabel(QStringLiteral("短信签名"), group));
    modes->addWidget(new QLabel(QStringLiteral("【"), group));
    // Read-only signature shown between the brackets. TVoiceWebTab registers it and the hidden
    // bsSkinEdit14 as signature copies, and the phrase check appends its text.
    bsSkinEdit13 = named(new QLineEdit(group), "bsSkinEdit13");
    bsSkinEdit13->setReadOnly(true);
    bsSkinEdit13->setMaximumWidth(140);
    modes->addWidget(bsSkinEdit13);
    modes->addWidget(new QLabel(QStringLiteral("】"), group));
    bsSkinEdit14 = named(new QLineEdit(group), "bsSkinEdit14");
    bsSkinEdit14->setReadOnly(true);
    bsSkinEdit14->setVisible(false);
    layout->addLayout(modes);

    Memo6 = named(new QPlainTextEdit(group), "Memo6");
    Memo6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo6, 1);
    bsSkinStatusPanel2 = named(new QLabel(TextModeStart, group), "bsSkinStatusPanel2");
    bsSkinStatusPanel2->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(bsSkinStatusPanel2);

    auto *commands = new QHBoxLayout;
    bsSkinButton139 = button(QStringLiteral("语法检测"), "bsSkinButton139", group);
    bsSkinButton144 = button(QStringLiteral("短信库"), "bsSkinButton144", group);
    bsSkinButton146 = button(QStringLiteral("保存到短信库"), "bsSkinButton146", group);
    commands->addWidget(bsSkinButton139);
    commands->addWidget(bsSkinButton144);
    commands->addWidget(bsSkinButton146);
    commands->addStretch();
    layout->addLayout(commands);

    bsSkinPanel112 = named(new QFrame(group), "bsSkinPanel112");
    bsSkinPanel112->setFrameShape(QFrame::StyledPanel);
    auto *scheduled = new QHBoxLayout(bsSkinPanel112);
    scheduled->setContentsMargins(4, 2, 4, 2);
    bsSkinStdLabel30 = named(new QLabel(QStringLiteral("定时"), bsSkinPanel112), "bsSkinStdLabel30");
    bsSkinStdLabel31 = named(new QLabel(bsSkinPanel112), "bsSkinStdLabel31");
    bsSkinButton159 = button(QStringLiteral("取消定时"), "bsSkinButton159", bsSkinPanel112);
    scheduled->addWidget(bsSkinStdLabel30);
    scheduled->addWidget(bsSkinStdLabel31, 1);
    scheduled->addWidget(bsSkinButton159);
    // Hidden at start. The scheduling helpers receive it together with bsSkinStdLabel31.
    bsSkinPanel112->setVisible(false);
    layout->addWidget(bsSkinPanel112);

    auto *sendRow = new QHBoxLayout;
    bsSkinStdLabel14 = named(new QLabel(QStringLiteral("提示：大批发送前请进行单条测试"), group),
                             "bsSkinStdLabel14");
    bsSkinButton155 = button(QStringLiteral("定时设置"), "bsSkinButton155", group);
    bsSkinButton154 = button(QStringLiteral("发送"), "bsSkinButton154", group);
    sendRow->addWidget(bsSkinStdLabel14);
    sendRow->addStretch();
    sendRow->addWidget(bsSkinButton155);
    sendRow->addWidget(bsSkinButton154);
    layout->addLayout(sendRow);

    auto *charging = new QGroupBox(QStringLiteral("短信"), group);
    auto *chargingLayout = new QVBoxLayout(charging);
    Label77 = named(new QLabel(QStringLiteral("语音信息计费方式：\n每个号码接听信息在60秒\n"
                                              "内计费1条，超过60秒后\n按2条计算。"),
                               charging),
                    "Label77");
    chargingLayout->addWidget(Label77);
    layout->addWidget(charging);

    connect(bsSkinCheckRadioBox33, &QRadioButton::clicked, this,
            &TVoicePage::bsSkinCheckRadioBox33Click);
    connect(bsSkinCheckRadioBox34, &QRadioButton::clicked, this,
            &TVoicePage::bsSkinCheckRadioBox34Click);
    connect(Memo6, &QPlainTextEdit::textChanged, this, &TVoicePage::Memo6Change);
    connect(bsSkinButton139, &QPushButton::clicked, this, &TVoicePage::bsSkinButton139Click);
    connect(bsSkinButton144, &QPushButton::clicked, this, &TVoicePage::bsSkinButton144Click);
    connect(bsSkinButton146, &QPushButton::clicked, this, &TVoicePage::bsSkinButton146Click);
    connect(bsSkinButton155, &QPushButton::clicked, this, &TVoicePage::bsSkinButton155Click);
    connect(bsSkinButton159, &QPushButton::clicked, this, &TVoicePage::bsSkinButton159Click);
    connect(bsSkinButton154, &QPushButton::clicked, this, &TVoicePage::bsSkinButton154Click);
}

// The mode is read from the file radio alone. Both radios share the group box, so checking one
// unchecks the other.
bool TVoicePage::fileMode() const
{
    return bsSkinCheckRadioBox34->isChecked();
}

void TVoicePage::bsSkinCheckRadioBox33Click()
{
    // The radio is checked first because this also runs from code (usePhrase, or a cancelled file
    // pick). Memo6Change, fired by the clear below, must already see text mode. TextModeStart then
    // replaces the count line that the clear produced.
    bsSkinCheckRadioBox33->setChecked(true);
    for (QPushButton *text : {bsSkinButton139, bsSkinButton144, bsSkinButton146})
        text->setEnabled(true);
    // Switching mode always drops the memo's content, whether text or a file path.
    Memo6->clear();
    Memo6->setEnabled(true);
    Memo6->setFocus();
    bsSkinStatusPanel2->setText(TextModeStart);
}

void TVoicePage::bsSkinCheckRadioBox34Click()
{
    // The radio is checked before the clear, so Memo6Change ignores the resulting textChanged and
    // FileModeLine stays.
    bsSkinCheckRadioBox34->setChecked(true);
    for (QPushButton *text : {bsSkinButton139, bsSkinButton144, bsSkinButton146})
        text->setEnabled(false);
    Memo6->clear();
    Memo6->setEnabled(false);
    bsSkinStatusPanel2->setText(FileModeLine);
    // The chooser runs modally. On Accepted, its Label1 holds the chosen path, which becomes the
    // memo text. Any other result returns to text mode through bsSkinCheckRadioBox33Click, which
    // clears and re-enables the memo.
    Tfluy dialog(this);
    if (vcl::ShowModal(&dialog) == QDialog::Accepted)
        Memo6->setPlainText(dialog.Label1->text());
    else
        bsSkinCheckRadioBox33Click();
}

void TVoicePage::Memo6Change()
{
    // In file mode the memo holds a path, so the status keeps FileModeLine instead of a character
    // count.
    if (fileMode())
        return;
    // Counts code points through toUcs4, so a character outside the Basic Multilingual Plane
    // counts as one, not as two UTF-16 units.
    bsSkinStatusPanel2->setText(QStringLiteral("当前模式：文本语音,最多字数为200字。当前输入字数:")
                                + QString::number(Memo6->toPlainText().toUcs4().size())
                                + QStringLiteral("字"));
}

// Returns true when the text had quotes. It shows QuoteRefusal, strips every single and double
// quote, and leaves the caller to stop, so the user sees the cleaned text before trying again.
// Example: a"b'c becomes abc.
bool TVoicePage::removeQuotes()
{
    const QString text = Memo6->toPlainText();
    if (!text.contains(u'\'') && !text.contains(u'"'))
        return false;
    vcl::MessageBox(QuoteRefusal, vcl::CaptionNotice);
    QString cleaned = text;
    cleaned.remove(u'\'').remove(u'"');
    Memo6->setPlainText(cleaned);
    return true;
}

void TVoicePage::bsSkinButton139Click()
{
    if (removeQuotes())
        return;
    // Text of only whitespace counts as empty.
    if (Memo6->toPlainText().trimmed().isEmpty()) {
        vcl::MessageBox(EmptyTextRefusal, vcl::CaptionNotice);
        return;
    }
    // The check covers the message with the signature appended.
    ShowPhraseCheck(Memo6->toPlainText() + bsSkinEdit13->text());
}

void TVoicePage::bsSkinButton144Click()
{
    // Without the phrase-library right, CheckRight gets PhraseLibraryRefusal and nothing else
    // happens.
    if (!Services().CheckRight(Right::PhraseLibrary, PhraseLibraryRefusal))
        return;
    // Opens the SMS page first, then its phrase-library notebook page.
    Services().ShowPage(MainWindowPage::Sms);
    Services().ShowSmsNotebookPage(PhraseNotebookPage);
}

void TVoicePage::bsSkinButton146Click()
{
    // Saved with an empty second argument. The button is disabled in file mode, so a click only
    // ever saves typed text.
    SaveToPhraseLibrary(Memo6->toPlainText(), QString(), window());
}

void TVoicePage::usePhrase(const QString &text)
{
    // A path of file mode is no text to read out.
    if (fileMode())
        bsSkinCheckRadioBox33Click();
    // The phrase replaces whatever the memo held. After a switch out of file mode, that is the
    // already-cleared memo.
    Memo6->setPlainText(text);
}

void TVoicePage::bsSkinButton155Click()
{
    // Scheduling needs at least one number and some content. In file mode the path counts as
    // content.
    if (numbers.list->count() == 0) {
        vcl::MessageBox(EmptyListRefusal, vcl::CaptionNotice);
        return;
    }
    if (Memo6->toPlainText().trimmed().isEmpty()) {
        vcl::MessageBox(EmptyTextRefusal, vcl::CaptionNotice);
        return;
    }
    // The helper receives the time field, plus the label and the panel that display the chosen
    // time.
    SetScheduledTime(this, ScheduledVoiceTime, bsSkinStdLabel31, bsSkinPanel112);
}

void TVoicePage::bsSkinButton159Click()
{
    // Cancelling hands the same time field and panel to the shared helper.
    CancelScheduledTime(ScheduledVoiceTime, bsSkinPanel112);
}

void TVoicePage::EnabledYYdxControls(bool enabled)
{
    // The send (bsSkinButton154) and schedule (bsSkinButton155) buttons are in this list with the
    // list's own commands, so the list's callback disables sending and scheduling together with
    // its commands.
    const QList<QWidget *> controls = {
        numbers.edit,          numbers.inputButton,     numbers.importButton,
        numbers.deleteButton,  numbers.clearButton,     numbers.duplicateButton,
        numbers.invalidButton, bsSkinButton154,         bsSkinButton155,
        numbers.exportButton,  numbers.queryBox,
    };
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}
