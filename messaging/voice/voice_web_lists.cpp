/*
 * Builds the number-list panel that the voice page and the web-message page both use, and routes
 * the two panels' clicks to their NumberListCommands. BuildVoiceWebList creates the widgets under
 * the object names of its kind. It hands them to a NumberListCommands owned by the group box and
 * returns the pointers in a VoiceWebListWidgets. TVoiceWebLists takes one such struct per page:
 * input, clear and export of both lists share one handler each, which finds its list from the
 * sender's object name, while each invalid-number button has its own handler with its own rule. It
 * also forwards a signature text to every registered copy edit that still exists.
 */
#include "messaging/voice/voice_web_lists.h"

#include "core/main_window_state.h"
#include "messaging/number_lists/number_list_commands.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using vcl::named;

// Component names of one list, by kind.
struct ListNames {
    const char *edit;
    const char *input;
    const char *remove;
    const char *clear;
    const char *duplicates;
    const char *invalid;
    const char *import;
    const char *query;
    const char *list;
    const char *count;
    const char *exportButton;
};

// Positional initialisation: the strings must follow the field order of ListNames, edit first and
// exportButton last. Swapping two strings gives a control the other's name, and listOfSender then
// matches input, clear or export to the wrong button or to none.
constexpr ListNames VoiceNames = {
    "bsSkinEdit16",        "bsSkinButton148",       "bsSkinButton149",  "bsSkinButton150",
    "bsSkinButton151",     "bsSkinButton152",       "bsSkinMenuButton11",
    "bsSkinCheckRadioBox21", "bsSkinListBox1",      "phmnum",           "bsSkinButton156",
};
constexpr ListNames WebNames = {
    "bsSkinEdit19",        "bsSkinButton163",       "bsSkinButton164",  "bsSkinButton165",
    "bsSkinButton166",     "bsSkinButton167",       "bsSkinMenuButton13",
    "bsSkinCheckRadioBox22", "bsSkinListBox2",      "bsSkinStatusPanel14", "bsSkinButton171",
};

const QString GroupCaption =
    QStringLiteral("为提高过滤速度：请先过滤汉字，再过滤非法号码，最后过滤重号。");

} // namespace

// Each list widget is parented to the group box, so deleting the group deletes them together; the
// count panel is the one exception.
VoiceWebListWidgets BuildVoiceWebList(int kind, QWidget *parent,
                                      std::function<void(bool enabled)> enableControls)
{
    // Any kind other than VoiceListKind, not only WebMessageListKind, takes the web names.
    const ListNames &names = kind == VoiceListKind ? VoiceNames : WebNames;
    VoiceWebListWidgets widgets;
    widgets.kind = kind;
    widgets.group = new QGroupBox(GroupCaption, parent);
    QGroupBox *group = widgets.group;
    auto *layout = new QVBoxLayout(group);

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("手机号码"), group));
    widgets.edit = named(new QLineEdit(group), names.edit);
    widgets.inputButton = named(new QPushButton(QStringLiteral("输入"), group), names.input);
    widgets.queryBox = named(new QCheckBox(QStringLiteral("查询"), group), names.query);
    entry->addWidget(widgets.edit, 1);
    entry->addWidget(widgets.inputButton);
    entry->addWidget(widgets.queryBox);
    layout->addLayout(entry);

    auto *commands = new QHBoxLayout;
    widgets.importButton = named(new QToolButton(group), names.import);
    widgets.importButton->setText(QStringLiteral("导入号码"));
    // InstantPopup makes a click open the button's menu at once instead of emitting clicked; no
    // menu is attached here.
    widgets.importButton->setPopupMode(QToolButton::InstantPopup);
    // Tool buttons take focus by Tab only by default; StrongFocus lets a mouse click focus it as
    // well.
    widgets.importButton->setFocusPolicy(Qt::StrongFocus);
    widgets.deleteButton = named(new QPushButton(QStringLiteral("删除"), group), names.remove);
    widgets.clearButton = named(new QPushButton(QStringLiteral("清空"), group), names.clear);
    widgets.duplicateButton =
        named(new QPushButton(QStringLiteral("过滤重号"), group), names.duplicates);
    widgets.invalidButton =
        named(new QPushButton(QStringLiteral("非法号码过滤"), group), names.invalid);
    const QList<QWidget *> row = {widgets.importButton, widgets.deleteButton,
                                  widgets.clearButton, widgets.duplicateButton,
                                  widgets.invalidButton};
    for (QWidget *control : row)
        commands->addWidget(control);
    commands->addStretch();
    layout->addLayout(commands);

    widgets.list = named(new QListWidget(group), names.list);
    widgets.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Seven columns of numbers, filled top to bottom.
    widgets.list->setFlow(QListView::TopToBottom);
    widgets.list->setWrapping(true);
    widgets.list->setResizeMode(QListView::Adjust);
    // Every number gets a 100×18 cell. With top-to-bottom flow and wrapping, a column fills to the
    // viewport height and then wraps, so a viewport 180 px high holds 10 numbers per column.
    // Adjust redoes this on each resize.
    widgets.list->setGridSize(QSize(100, 18));
    layout->addWidget(widgets.list, 1);

    auto *bottom = new QHBoxLayout;
    widgets.exportButton =
        named(new QPushButton(QStringLiteral("导出当前号码到文本"), group), names.exportButton);
    bottom->addStretch();
    bottom->addWidget(widgets.exportButton);
    layout->addLayout(bottom);

    // Parented to `parent` rather than the group and left out of the group's layout, so the page
    // can place it in its status bar.
    widgets.countPanel = named(new QLabel(parent), names.count);

    NumberListControls controls;
    controls.kind = kind;
    controls.list = widgets.list;
    controls.countPanel = widgets.countPanel;
    controls.edit = widgets.edit;
    controls.queryBox = widgets.queryBox;
    controls.importButton = widgets.importButton;
    controls.deleteButton = widgets.deleteButton;
    controls.duplicateFilterButton = widgets.duplicateButton;
    // `enableControls` is taken by value, so it is moved into the controls rather than copied
    // again.
    controls.enableControls = std::move(enableControls);
    // Parented to the group, so the command object lives exactly as long as the list's widgets.
    widgets.commands = new NumberListCommands(controls, group);
    return widgets;
}

// m_voice and m_web hold copies of the raw widget pointers; the widgets themselves stay owned by
// their group boxes.
TVoiceWebLists::TVoiceWebLists(const VoiceWebListWidgets &voice, const VoiceWebListWidgets &web,
                               QObject *parent)
    : QObject(parent), m_voice(voice), m_web(web)
{
    setObjectName(QStringLiteral("VoiceWebLists"));
    for (const VoiceWebListWidgets *list : {&m_voice, &m_web}) {
        connect(list->inputButton, &QPushButton::clicked, this,
                &TVoiceWebLists::bsSkinButton148Click);
        connect(list->clearButton, &QPushButton::clicked, this,
                &TVoiceWebLists::bsSkinButton150Click);
        connect(list->exportButton, &QPushButton::clicked, this,
                &TVoiceWebLists::bsSkinButton156Click);
    }
    // The invalid-number buttons get separate handlers because the voice list and the web list
    // filter with different rules.
    connect(m_voice.invalidButton, &QPushButton::clicked, this,
            &TVoiceWebLists::bsSkinButton152Click);
    connect(m_web.invalidButton, &QPushButton::clicked, this,
            &TVoiceWebLists::bsSkinButton167Click);
}

const VoiceWebListWidgets *TVoiceWebLists::listOfSender() const
{
    // sender() is null when a handler is called directly rather than through a signal; the
    // handlers then do nothing.
    const QObject *control = sender();
    if (!control)
        return nullptr;
    const QString name = control->objectName();
    for (const VoiceWebListWidgets *list : {&m_voice, &m_web}) {
        const ListNames &names = list->kind == VoiceListKind ? VoiceNames : WebNames;
        // Only the three shared buttons are looked up, matching the three connections made in the
        // constructor. The other buttons of a list never reach these handlers.
        for (const char *each : {names.input, names.clear, names.exportButton}) {
            if (name == QLatin1String(each))
                return list;
        }
    }
    return nullptr;
}

void TVoiceWebLists::bsSkinButton148Click()
{
    if (const VoiceWebListWidgets *list = listOfSender())
        list->commands->InputClick();
}

void TVoiceWebLists::bsSkinButton150Click()
{
    if (const VoiceWebListWidgets *list = listOfSender())
        list->commands->ClearClick();
}

void TVoiceWebLists::bsSkinButton156Click()
{
    if (const VoiceWebListWidgets *list = listOfSender())
        list->commands->ExportClick();
}

void TVoiceWebLists::bsSkinButton152Click()
{
    // Both invalid-number handlers pass the same busy flag from MainWindowState to
    // FilterInvalidClick.
    m_voice.commands->FilterInvalidClick(InvalidNumberRule::Voice,
                                         MainWindowState.VoiceWebFilterInvalidBusy);
}

void TVoiceWebLists::bsSkinButton167Click()
{
    m_web.commands->FilterInvalidClick(InvalidNumberRule::Mobile,
                                       MainWindowState.VoiceWebFilterInvalidBusy);
}

void TVoiceWebLists::edtQianMing1Change(const QString &signature)
{
    // Entries whose edit has been destroyed turn null and are skipped, but they stay in the list.
    for (const QPointer<QLineEdit> &edit : m_signatureCopies) {
        if (edit)
            edit->setText(signature);
    }
}
