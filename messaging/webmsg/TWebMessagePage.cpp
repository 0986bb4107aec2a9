/*
 * Builds the web-message side of the voice/web tab and moves the tab's web number list into a row
 * beside it. The title in Memo7 drives Memo7Change, which counts code points, marks an overlong
 * title, estimates the billed SMS parts and rewrites the phone-style preview. The page HTML lives
 * in the hidden Memo9: it is edited only through TFwxedit, previewed through TFwxshow, and saved
 * to or loaded from the phrase library as Base64 under a name prefixed with WebMessageMarker.
 * Scheduling stores a time in ScheduledWebMessageTime and shows it in a panel that stays hidden
 * while no time is set.
 */
#include "messaging/webmsg/TWebMessagePage.h"

#include "core/main_window_services.h"
#include "data/base64.h"
#include "messaging/phrase_check.h"
#include "messaging/phrases/phrase_library_writes.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/webmsg/TFwxedit.h"
#include "messaging/webmsg/TFwxshow.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>

namespace {

using vcl::named;
using vcl::button;

// The link the SMS preview shows in place of the one the provider builds for each send.
const QString SampleLink = QStringLiteral("http://wx.telvoro.cn/m/8TQ2KD");
// Shown by removeQuotes before it strips quotes from the title.
const QString TitleRefusal = QStringLiteral("信息内容包含非法字符 引号或者双引号，请重试！");
// Characters the SMS adds around the title and the signature besides the link.
constexpr int WebMessageFrameLength = 44;
// One billed part per 70 code points of the full SMS.
constexpr int WebMessagePartLength = 70;
// The SMS page's notebook page that "短信库" switches to.
constexpr int PhraseNotebookPage = 2;

// Counts code points rather than UTF-16 units, so a character outside the BMP such as an emoji
// counts as 1 here but 2 in QString::size.
qsizetype codePoints(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

// Empty input gives an empty page, not a failure. Non-empty input that decodes to nothing shows an
// error and returns nullopt, and callers then stop.
std::optional<QString> DecodeStoredWebPage(const QString &base64)
{
    if (base64.isEmpty())
        return QString();
    const QString html = Base64Decode(base64);
    if (html.isEmpty()) {
        vcl::MessageBox(QStringLiteral("保存的网信内容已损坏，无法读取。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return std::nullopt;
    }
    return html;
}

// m_numbers refers to the tab's web list, so the tab must outlive this page.
TWebMessagePage::TWebMessagePage(TVoiceWebTab &tab)
    : QWidget(tab.bsSkinTabSheet30), m_tab(tab), m_numbers(tab.webNumbers)
{
    setObjectName(QStringLiteral("WebMessageSide"));
    // Order matters: the side must exist before it is placed, and Memo7Change needs the panels and
    // the preview built.
    buildMessageSide();
    placeBesideList();
    Memo7Change();
}

void TWebMessagePage::buildMessageSide()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto *message = new QGroupBox(QStringLiteral("网信内容"), this);
    auto *column = new QVBoxLayout(message);
    body->addWidget(message, 1);

    column->addWidget(new QLabel(QStringLiteral("此处输入网信标题："), message));
    Memo7 = named(new QPlainTextEdit(message), "Memo7");
    // Two text lines high plus 12 px for the frame.
    Memo7->setFixedHeight(Memo7->fontMetrics().height() * 2 + 12);
    Memo7->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The event filter keeps the title on one line.
    Memo7->installEventFilter(this);
    column->addWidget(Memo7);
    bsSkinStatusPanel8 = named(new QLabel(QStringLiteral("网信标题：10字内。"), message),
                               "bsSkinStatusPanel8");
    bsSkinStatusPanel9 = named(new QLabel(QStringLiteral("标题 0 字"), message),
                               "bsSkinStatusPanel9");
    for (QLabel *panel : {bsSkinStatusPanel8, bsSkinStatusPanel9}) {
        panel->setFrameShape(QFrame::StyledPanel);
        column->addWidget(panel);
    }
    auto *commands = new QHBoxLayout;
    bsSkinButton147 = button(QStringLiteral("语法检测"), "bsSkinButton147", message);
    bsSkinButton158 = button(QStringLiteral("短信库"), "bsSkinButton158", message);
    bsSkinButton161 = button(QStringLiteral("保存到短信库"), "bsSkinButton161", message);
    for (QPushButton *command : {bsSkinButton147, bsSkinButton158, bsSkinButton161})
        commands->addWidget(command);
    commands->addStretch();
    column->addLayout(commands);
    bsSkinButton153 = button(QStringLiteral("网信内容设置"), "bsSkinButton153", message);
    bsSkinButton153->setMinimumHeight(40);
    column->addWidget(bsSkinButton153);
    Memo9 = named(new QPlainTextEdit(message), "Memo9");
    // Never shown; it only holds the page HTML between the editor, the preview and the phrase
    // library.
    Memo9->setVisible(false);

    bsSkinPanel118 = named(new QFrame(message), "bsSkinPanel118");
    bsSkinPanel118->setFrameShape(QFrame::StyledPanel);
    auto *scheduled = new QHBoxLayout(bsSkinPanel118);
    scheduled->setContentsMargins(4, 2, 4, 2);
    bsSkinStdLabel53 = named(new QLabel(QStringLiteral("定时"), bsSkinPanel118), "bsSkinStdLabel53");
    bsSkinStdLabel54 = named(new QLabel(bsSkinPanel118), "bsSkinStdLabel54");
    bsSkinButton174 = button(QStringLiteral("取消定时"), "bsSkinButton174", bsSkinPanel118);
    scheduled->addWidget(bsSkinStdLabel53);
    scheduled->addWidget(bsSkinStdLabel54, 1);
    scheduled->addWidget(bsSkinButton174);
    // Shown only after a valid schedule time is set.
    bsSkinPanel118->setVisible(false);
    column->addWidget(bsSkinPanel118);
    column->addStretch();

    bsSkinStdLabel50 = named(new QLabel(QStringLiteral("提示：大批发送前请进行单条测试"), message),
                             "bsSkinStdLabel50");
    column->addWidget(bsSkinStdLabel50);
    auto *sendRow = new QHBoxLayout;
    bsSkinButton173 = button(QStringLiteral("网信预览"), "bsSkinButton173", message);
    bsSkinButton170 = button(QStringLiteral("定时设置"), "bsSkinButton170", message);
    bsSkinButton169 = button(QStringLiteral("发送"), "bsSkinButton169", message);
    sendRow->addWidget(bsSkinButton173);
    sendRow->addStretch();
    sendRow->addWidget(bsSkinButton170);
    sendRow->addWidget(bsSkinButton169);
    column->addLayout(sendRow);

    auto *preview = new QGroupBox(QStringLiteral("短信预览"), this);
    preview->setFixedWidth(200);
    auto *phone = new QVBoxLayout(preview);
    Image5 = named(new QLabel(preview), "Image5");
    Image5->setFixedHeight(24);
    Image5->setStyleSheet(QStringLiteral("background:#404040; border-radius:6px;"));
    Memo4 = named(new QPlainTextEdit(preview), "Memo4");
    Memo4->setReadOnly(true);
    Memo4->setFrameShape(QFrame::NoFrame);
    phone->addWidget(Image5);
    phone->addWidget(Memo4, 1);
    body->addWidget(preview);

    connect(Memo7, &QPlainTextEdit::textChanged, this, &TWebMessagePage::Memo7Change);
    connect(bsSkinButton147, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton147Click);
    // Opens the phrase library page of the SMS page, but only when the user holds the
    // PhraseLibrary right; otherwise CheckRight refuses with PhraseLibraryRefusal.
    connect(bsSkinButton158, &QPushButton::clicked, this, [] {
        if (!Services().CheckRight(Right::PhraseLibrary, PhraseLibraryRefusal))
            return;
        Services().ShowPage(MainWindowPage::Sms);
        Services().ShowSmsNotebookPage(PhraseNotebookPage);
    });
    connect(bsSkinButton161, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton161Click);
    connect(bsSkinButton153, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton153Click);
    connect(bsSkinButton173, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton173Click);
    connect(bsSkinButton170, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton170Click);
    connect(bsSkinButton174, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton174Click);
    connect(bsSkinButton169, &QPushButton::clicked, this, &TWebMessagePage::bsSkinButton169Click);
}

void TWebMessagePage::placeBesideList()
{
    // The page's layout holds the signature row, the number list and the status bar: the
    // list moves into a row beside this side.
    auto *layout = qobject_cast<QVBoxLayout *>(m_tab.bsSkinTabSheet30->layout());
    // Requires the tab sheet's layout to be a QVBoxLayout. If the group is not in it, indexOf
    // gives -1 and insertLayout appends the row at the end.
    const int listIndex = layout->indexOf(m_numbers.group);
    layout->removeWidget(m_numbers.group);
    auto *row = new QHBoxLayout;
    row->addWidget(this, 3);
    row->addWidget(m_numbers.group, 2);
    // The row takes the list's place, with this side and the list sharing its width 3:2.
    layout->insertLayout(listIndex, row, 1);

    // The count panel must already sit in a widget with a QHBoxLayout.
    QWidget *status = m_numbers.countPanel->parentWidget();
    auto *statusLayout = qobject_cast<QHBoxLayout *>(status->layout());
    bsSkinStatusPanel12 = named(new QLabel(status), "bsSkinStatusPanel12");
    pnlWebSendResponse = named(new QLabel(status), "pnlWebSendResponse");
    // The two new panels go in front of the existing status bar items, each with stretch 2.
    statusLayout->insertWidget(0, bsSkinStatusPanel12, 2);
    statusLayout->insertWidget(1, pnlWebSendResponse, 2);
}

bool TWebMessagePage::eventFilter(QObject *watched, QEvent *event)
{
    // Memo7KeyPress: the title is one line.
    if (watched == Memo7 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so Memo7 never sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString TWebMessagePage::title() const
{
    return Memo7->toPlainText();
}

QString TWebMessagePage::signature() const
{
    return m_tab.bsSkinEdit17->text();
}

void TWebMessagePage::Memo7Change()
{
    const qsizetype length = codePoints(title());
    // Marks the title red as soon as it passes WebMessageTitleLimit code points, without cutting
    // it.
    Memo7->setStyleSheet(length > WebMessageTitleLimit
                             ? QStringLiteral("QPlainTextEdit { background: red; }")
                             : QString());
    // The SMS is the title, the signature in 【】 and WebMessageFrameLength fixed characters.
    const qsizetype total = length + codePoints(QStringLiteral("【") + signature()
                                                + QStringLiteral("】"))
                            + WebMessageFrameLength;
    // Rounds up. A 10-point title with a 4-point signature gives 10 + 6 + 44 = 60, so 1 part; with
    // a 20-point signature, 10 + 22 + 44 = 76, so 2 parts.
    const qsizetype parts =
        total / WebMessagePartLength + (total % WebMessagePartLength != 0 ? 1 : 0);
    bsSkinStatusPanel9->setText(QStringLiteral(" 标题 10个字内。当前:%1/10      当前计费：%2条")
                                    .arg(length)
                                    .arg(parts));
    Memo4->setPlainText(QStringLiteral("【") + signature() + QStringLiteral("】尊敬的客户，")
                        + title() + QStringLiteral("，请您查阅，") + SampleLink
                        + QStringLiteral("，回复N退订"));
}

bool TWebMessagePage::removeQuotes(const QString &refusal)
{
    const QString text = title();
    // Returns false and changes nothing when the title holds neither quote character.
    if (!text.contains(u'\'') && !text.contains(u'"'))
        return false;
    vcl::MessageBox(refusal, vcl::CaptionNotice);
    QString cleaned = text;
    cleaned.remove(u'\'').remove(u'"');
    // Setting the text fires textChanged, so the counts and preview follow.
    Memo7->setPlainText(cleaned);
    return true;
}

void TWebMessagePage::bsSkinButton147Click()
{
    // On stripping, the user must press again to check the cleaned title.
    if (removeQuotes(TitleRefusal))
        return;
    if (title().trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("信息内容为空，请输入信息。"), vcl::CaptionNotice);
        return;
    }
    // edtQianMing may be unset; the title is then checked alone.
    ShowPhraseCheck(title() + (edtQianMing ? edtQianMing->text() : QString()));
}

void TWebMessagePage::bsSkinButton153Click()
{
    TFwxedit editor(window());
    // Text put in the editor's Memo7 before showing is inserted into its page once the page loads.
    if (!Memo9->toPlainText().isEmpty())
        editor.Memo7->setPlainText(Memo9->toPlainText());
    // Memo9 changes only when the editor is accepted; cancelling leaves it as it was.
    if (vcl::ShowModal(&editor) == QDialog::Accepted)
        Memo9->setPlainText(editor.Memo7->toPlainText());
}

void TWebMessagePage::bsSkinButton173Click()
{
    TFwxshow::Show(Memo9->toPlainText(), window());
}

void TWebMessagePage::bsSkinButton161Click()
{
    if (title().trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入网信标题，方便以后查找。"), vcl::CaptionNotice);
        return;
    }
    // Rejects text holding unpaired surrogates, which cannot be encoded for saving.
    if (!Memo9->toPlainText().isValidUtf16()) {
        vcl::MessageBox(QStringLiteral("网信内容包含无法保存的字符，不能保存。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // Marking the name with WebMessageMarker is how usePhrase later tells a stored page from a
    // plain phrase.
    SaveToPhraseLibrary(WebMessageMarker + title(), Base64Encode(Memo9->toPlainText()), window());
}

void TWebMessagePage::usePhrase(const QString &conn, const QString &conn2)
{
    // A marked entry carries the Base64 page in conn2, and its title is conn without the marker.
    // An unmarked conn is taken as the page HTML itself and the title is left alone.
    if (conn.contains(WebMessageMarker)) {
        const std::optional<QString> page = DecodeStoredWebPage(conn2);
        if (!page)
            return;
        QString text = conn;
        // remove drops every occurrence of the marker, not only the prefix.
        Memo7->setPlainText(text.remove(WebMessageMarker));
        Memo9->setPlainText(*page);
    } else {
        Memo9->setPlainText(conn);
    }
    // Both branches end by previewing the page now in Memo9.
    TFwxshow::Show(Memo9->toPlainText(), window());
}

void TWebMessagePage::bsSkinButton170Click()
{
    // Checks run in order and only the first failure is shown: no numbers, then empty page, then
    // empty title.
    const QString refusal = m_numbers.list->count() == 0 ? QStringLiteral("没有可以发送的手机号码。")
                            : Memo9->toPlainText().trimmed().isEmpty()
                                ? QStringLiteral("信息内容为空，请输入信息。")
                            : title().trimmed().isEmpty() ? QStringLiteral("信息标题为空，请输入信息。")
                                                          : QString();
    if (!refusal.isEmpty()) {
        vcl::MessageBox(refusal, vcl::CaptionNotice);
        return;
    }
    TFmDssendTimeSetup form(this);
    if (vcl::ShowModal(&form) != QDialog::Accepted)
        return;
    // Stored even when the form returns an invalid time; the panel then stays as it was.
    ScheduledWebMessageTime = form.scheduledTime();
    if (ScheduledWebMessageTime.isValid()) {
        bsSkinStdLabel54->setText(
            ScheduledWebMessageTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        bsSkinPanel118->setVisible(true);
    }
    vcl::MessageBox(QStringLiteral("设定成功。"), vcl::CaptionNotice);
}

void TWebMessagePage::bsSkinButton174Click()
{
    if (vcl::MessageBox(QStringLiteral("取消定时发送后，将实时发送短信息，确定取消？"),
                        vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    // A null QDateTime marks that no schedule is set.
    ScheduledWebMessageTime = QDateTime();
    bsSkinPanel118->setVisible(false);
}

void TWebMessagePage::enableControls(bool enabled)
{
    // The tab's web controls follow as well as this side's send and schedule buttons.
    m_tab.enableWebMessageControls(enabled);
    for (QPushButton *control : {bsSkinButton169, bsSkinButton170})
        control->setEnabled(enabled);
}
