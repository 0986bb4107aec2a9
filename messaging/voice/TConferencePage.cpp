/*
 * Builds the voice-conference page: a prompt memo, participant and listener number memos, status
 * panels and a column of command buttons. The filter button normalises both number memos, rewrites
 * them one number per line, and shows the counts kept in m_participants and m_listeners.
 * Scheduling stores the chosen time in ScheduledConferenceTime and shows it in the hidden panel.
 * Cancelling clears that time after the user confirms. ConferenceMemoText turns a memo's lines
 * back into CR LF text.
 */
#include "messaging/voice/TConferencePage.h"

#include "core/main_window_services.h"
#include "data/mobile_numbers.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using vcl::named;

QLabel *statusPanel(const QString &text, const char *name, QWidget *parent)
{
    auto *panel = named(new QLabel(text, parent), name);
    // Framed and word-wrapped, so long notices break inside the narrow column.
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setWordWrap(true);
    return panel;
}

QPlainTextEdit *memo(const char *name, QWidget *parent)
{
    auto *edit = named(new QPlainTextEdit(parent), name);
    // The vertical scroll bar is always on, so the memo's width does not change as numbers are
    // added.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

// Cleans one number memo in place; the number of numbers left.
int cleanMemo(QPlainTextEdit *memo)
{
    const QString cleaned = NormalisePhoneList(memo->toPlainText()).trimmed();
    // The split expects CR LF between numbers, and SkipEmptyParts drops blank lines. Example: two
    // numbers with a blank line between them return 2 and leave two lines.
    const QStringList lines = cleaned.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    memo->setPlainText(lines.join(u'\n'));
    return static_cast<int>(lines.size());
}

} // namespace

QString ConferenceMemoText(const QPlainTextEdit *memo)
{
    // The opposite of cleanMemo's join: "a\nb" becomes "a\r\nb".
    return memo->toPlainText().split(u'\n').join(QStringLiteral("\r\n"));
}

TConferencePage::TConferencePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet32"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *memos = new QVBoxLayout;
    memos->addWidget(new QLabel(QStringLiteral("会议提示音："), this));
    bsSkinMemo4 = memo("bsSkinMemo4", this);
    bsSkinMemo4->setMaximumHeight(70);
    memos->addWidget(bsSkinMemo4);
    bsSkinStatusPanel3 = statusPanel(QStringLiteral("计费方式：每个手机号码，每分钟1条"),
                                     "bsSkinStatusPanel3", this);
    memos->addWidget(bsSkinStatusPanel3);
    memos->addWidget(new QLabel(QStringLiteral("会议参与人员号码："), this));
    bsSkinMemo2 = memo("bsSkinMemo2", this);
    // Stretch 1 for participants and 2 for listeners gives the listener memo twice the spare
    // height.
    memos->addWidget(bsSkinMemo2, 1);
    bsSkinStatusPanel5 = statusPanel(QStringLiteral("会议参会人最多15人,会员旁听人最多50人"),
                                     "bsSkinStatusPanel5", this);
    memos->addWidget(bsSkinStatusPanel5);
    memos->addWidget(new QLabel(QStringLiteral("会议旁听人员号码："), this));
    bsSkinMemo3 = memo("bsSkinMemo3", this);
    memos->addWidget(bsSkinMemo3, 2);
    bsSkinStatusPanel4 = statusPanel(
        QStringLiteral("提示音：当参会人员进入会议室时，系统会播放此语音信息，空，系统则会播放默认的"
                       "欢迎加入提示音。"),
        "bsSkinStatusPanel4", this);
    memos->addWidget(bsSkinStatusPanel4);
    // The memo column and the command column share the width 3 to 1.
    layout->addLayout(memos, 3);

    auto *commands = new QVBoxLayout;
    bsSkinButton201 = named(new QPushButton(QStringLiteral("发送"), this), "bsSkinButton201");
    bsSkinButton202 = named(new QPushButton(QStringLiteral("定时设置"), this), "bsSkinButton202");
    commands->addWidget(bsSkinButton201);
    commands->addWidget(bsSkinButton202);
    bsSkinPanel130 = named(new QFrame(this), "bsSkinPanel130");
    bsSkinPanel130->setFrameShape(QFrame::StyledPanel);
    auto *scheduled = new QVBoxLayout(bsSkinPanel130);
    scheduled->setContentsMargins(4, 2, 4, 2);
    bsSkinStdLabel68 = named(new QLabel(QStringLiteral("定时"), bsSkinPanel130), "bsSkinStdLabel68");
    bsSkinStdLabel69 = named(new QLabel(bsSkinPanel130), "bsSkinStdLabel69");
    bsSkinButton206 =
        named(new QPushButton(QStringLiteral("取消定时"), bsSkinPanel130), "bsSkinButton206");
    scheduled->addWidget(bsSkinStdLabel68);
    scheduled->addWidget(bsSkinStdLabel69);
    scheduled->addWidget(bsSkinButton206);
    // Hidden until a schedule is set in bsSkinButton202Click.
    bsSkinPanel130->setVisible(false);
    commands->addWidget(bsSkinPanel130);
    bsSkinButton191 =
        named(new QPushButton(QStringLiteral("非法号码过滤"), this), "bsSkinButton191");
    bsSkinButton160 =
        named(new QPushButton(QStringLiteral("从通讯录导入号码"), this), "bsSkinButton160");
    commands->addWidget(bsSkinButton191);
    commands->addWidget(bsSkinButton160);
    auto *hint = new QGroupBox(QStringLiteral("提示"), this);
    auto *hintLayout = new QVBoxLayout(hint);
    Label71 = named(new QLabel(QStringLiteral("号码可以是手机号码或固定电话号码。\n"
                                              "固定电话号码写成区号-号码，\n如：0571-88886666。\n"
                                              "号码之间用半角逗号\",\"隔开，如：\n"
                                              "13800138000,\n13900139000,\n0571-88886666"),
                               hint),
                    "Label71");
    hintLayout->addWidget(Label71);
    commands->addWidget(hint);
    commands->addStretch();
    layout->addLayout(commands, 1);

    connect(bsSkinMemo4, &QPlainTextEdit::textChanged, this, &TConferencePage::bsSkinMemo4Change);
    connect(bsSkinButton191, &QPushButton::clicked, this, &TConferencePage::bsSkinButton191Click);
    connect(bsSkinButton160, &QPushButton::clicked, this, &TConferencePage::bsSkinButton160Click);
    connect(bsSkinButton202, &QPushButton::clicked, this, &TConferencePage::bsSkinButton202Click);
    connect(bsSkinButton206, &QPushButton::clicked, this, &TConferencePage::bsSkinButton206Click);
    connect(bsSkinButton201, &QPushButton::clicked, this, &TConferencePage::bsSkinButton201Click);
}

void TConferencePage::bsSkinMemo4Change()
{
    // Counts code points, so a surrogate pair counts once. Example: 12 characters give
    // "提示音字数:12/30"; the text is not cut.
    bsSkinStatusPanel3->setText(
        QStringLiteral("计费方式：每个手机号码，每分钟1条,提示音30个字内。提示音字数:")
        + QString::number(bsSkinMemo4->toPlainText().toUcs4().size()) + QStringLiteral("/30"));
}

void TConferencePage::cleanNumbers()
{
    // Both memos are cleaned on every click, and the panel shows the fresh counts.
    m_participants = cleanMemo(bsSkinMemo2);
    m_listeners = cleanMemo(bsSkinMemo3);
    bsSkinStatusPanel5->setText(QStringLiteral("参会人数15人，已经增加  ")
                                + QString::number(m_participants)
                                + QStringLiteral("  人。旁听人数50人,已经增加   ")
                                + QString::number(m_listeners) + QStringLiteral("   人。"));
}

void TConferencePage::bsSkinButton191Click()
{
    cleanNumbers();
}

void TConferencePage::bsSkinButton160Click()
{
    // The import hands over to the members page instead of reading numbers here.
    Services().ShowPage(MainWindowPage::Members);
}

void TConferencePage::bsSkinButton202Click()
{
    TFmDssendTimeSetup form(this);
    // A cancelled form leaves the current schedule and panel unchanged.
    if (vcl::ShowModal(&form) != QDialog::Accepted)
        return;
    ScheduledConferenceTime = form.scheduledTime();
    // An invalid time is stored as it is and leaves the panel as it was; the notice is shown
    // either way.
    if (ScheduledConferenceTime.isValid()) {
        bsSkinStdLabel69->setText(
            ScheduledConferenceTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        bsSkinPanel130->setVisible(true);
    }
    vcl::MessageBox(QStringLiteral("设定成功。"), vcl::CaptionNotice);
}

void TConferencePage::bsSkinButton206Click()
{
    if (vcl::MessageBox(QStringLiteral("取消定时发送后，将实时召开会议，确定取消？"),
                        vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    // Only a Yes answer clears the time and hides the panel.
    ScheduledConferenceTime = QDateTime();
    bsSkinPanel130->setVisible(false);
}

void TConferencePage::AppendImportedNumbers(QPlainTextEdit *memo, const QStringList &numbers)
{
    // Each number becomes its own paragraph, with a comma after all but the last. Example: {a, b,
    // c} gives "a,", "b," and "c".
    for (qsizetype index = 0; index < numbers.size(); ++index)
        memo->appendPlainText(numbers.at(index)
                              + (index + 1 < numbers.size() ? QStringLiteral(",") : QString()));
}
