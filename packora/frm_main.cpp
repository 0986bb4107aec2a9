/*
 * Builds the main window in code, keeps its list widget in step with a PackageFileList, and turns
 * the four buttons into add, remove, clear and save. Every chooser, message and progress window
 * goes through m_dialogs. Saving asks for a target first, then plans the package from the listed
 * paths, and only then streams it to disk, ending with one message.
 */
#include "packora/frm_main.h"

#include "packora/kvp_file_writer.h"
#include "packora/kvp_package.h"
#include "packora/skin.h"
#include "platform/vcl/file_dialog_fit.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Caption for the window, every message box and the progress window.
const QString kTitle = QStringLiteral("Kvp生成器");

QPushButton* makeButton(QWidget* panel, const QString& name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(left, 9, 75, 25);
    return button;
}

// The text takes the palette's highlight colour.
QLabel* makeLabel(QWidget* panel, const QString& name, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setGeometry(rect);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    label->setPalette(palette);
    return label;
}

}  // namespace

// A null runner is replaced with the base DialogRunner, so m_dialogs is never null afterwards.
TFrmMain::TFrmMain(std::unique_ptr<packora::DialogRunner> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<packora::DialogRunner>())
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(kTitle);
    // With no margins or spacing, the list gets 508 - 41 - 56 = 411 pixels of height.
    setFixedSize(576, 508);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPointSize(8);
    setFont(windowFont);

    buildPanels();
    buildDialogs();
    setStyleSheet(packora::windowStyleSheet());
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::buildPanels()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Button1 = makeButton(Panel1, QStringLiteral("Button1"), QStringLiteral("浏览"), 21);
    Btnremove = makeButton(Panel1, QStringLiteral("Btnremove"), QStringLiteral("移除"), 102);
    BtnClear = makeButton(Panel1, QStringLiteral("BtnClear"), QStringLiteral("清除"), 181);
    Button16 = makeButton(Panel1, QStringLiteral("Button16"), QStringLiteral("保存"), 262);
    connect(Button1, &QPushButton::clicked, this, &TFrmMain::Button1Click);
    connect(Btnremove, &QPushButton::clicked, this, &TFrmMain::BtnremoveClick);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmMain::BtnClearClick);
    connect(Button16, &QPushButton::clicked, this, &TFrmMain::Button16Click);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(56);
    Label1 = makeLabel(Panel2, QStringLiteral("Label1"),
                       QStringLiteral("说明：本程序把彩信SMIL文件及SMIL中引用文件打包成一个Kvp文件以便发送"),
                       QRect(21, 6, 417, 13));
    Label2 = makeLabel(Panel2, QStringLiteral("Label2"),
                       QStringLiteral("请输入 SMIL及引用文件地址，顺序没有关系，有几个文件输入几个"),
                       QRect(21, 25, 410, 25));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Extended selection lets several rows go in one press of Btnremove.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setUniformItemSizes(true);

    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(ListBox1, 1);

    // Tab visits Button1, BtnClear, Btnremove, Button16, not their left-to-right order on the
    // panel.
    setTabOrder(Button1, BtnClear);
    setTabOrder(BtnClear, Btnremove);
    setTabOrder(Btnremove, Button16);
}

void TFrmMain::buildDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    // "*.*" would hide files without a dot here, so the pattern itself is "*".
    OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);
    OpenDialog1->setNameFilter(QStringLiteral("所有文件(*.*) (*)"));
    OpenDialog1->setSizeGripEnabled(true);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("kvp"));
    SaveDialog1->setNameFilter(QStringLiteral("KVP(*.kvp)"));
    // An existing file is replaced without a question.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

    vcl::FitFileDialog(*OpenDialog1);
    vcl::FitFileDialog(*SaveDialog1);
}

// Centres the window on its screen's available area on the first show only; m_centred keeps later
// shows from moving it.
void TFrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_centred) {
        return;
    }
    m_centred = true;
    if (QScreen* current = screen()) {
        // The frame geometry includes the title bar, so the whole outer window is centred.
        QRect frame = frameGeometry();
        frame.moveCenter(current->availableGeometry().center());
        move(frame.topLeft());
    }
}

// m_fileList chooses the row; a negative index means no entry was added, and the widget is left
// alone so its rows stay one-to-one with the list.
void TFrmMain::addPath(const QString& path)
{
    const qsizetype index = m_fileList.add(path);
    if (index >= 0) {
        ListBox1->insertItem(static_cast<int>(index), path);
    }
}

// A cancelled chooser gives an empty list and nothing happens. Paths go in one by one, so each is
// also checked against those added earlier in the same choice.
void TFrmMain::Button1Click()
{
    const QStringList chosen = m_dialogs->runFileDialog(*OpenDialog1);
    QStringList refused;
    for (const QString& path : chosen) {
        const QString sameName = m_fileList.sameNameAs(path);
        // A path already listed skips this check and goes to addPath, where m_fileList decides
        // whether it is taken.
        if (!m_fileList.contains(path) && !sameName.isEmpty()) {
            // The package keeps names only: a second file of one name would be lost in it.
            refused.append(QStringLiteral("文件:") + path + QStringLiteral("与已加入的文件:")
                           + sameName
                           + QStringLiteral("同名（包中只存文件名，不分大小写），未加入"));
            continue;
        }
        addPath(path);
    }
    // All refusals come together in one error box, one per line, after the accepted paths are in.
    if (!refused.isEmpty()) {
        showError(refused.join(QLatin1Char('\n')));
    }
}

void TFrmMain::BtnremoveClick()
{
    QList<qsizetype> selected;
    for (int row = ListBox1->count() - 1; row >= 0; --row) {
        if (ListBox1->item(row)->isSelected()) {
            selected.append(row);
        }
    }
    // The model is cut with the same descending rows before the widget is.
    m_fileList.removeAt(selected);
    // Rows come from the last to the first, so each index is still valid.
    for (const qsizetype row : selected) {
        delete ListBox1->takeItem(static_cast<int>(row));
    }
}

void TFrmMain::BtnClearClick()
{
    m_fileList.clear();
    ListBox1->clear();
}

// A refusal is seen only after a target was chosen, as planning follows the chooser. MissingFile
// shows as information, Refused as an error, and an empty list writes and says nothing.
void TFrmMain::Button16Click()
{
    const QStringList chosen = m_dialogs->runFileDialog(*SaveDialog1);
    if (chosen.isEmpty()) {
        return;
    }
    const QString target = chosen.first();
    const packora::KvpPlan plan = packora::planKvpPackage(m_fileList.paths());
    if (plan.status == packora::KvpPlan::Status::MissingFile) {
        showInformation(plan.message);
        return;
    }
    if (plan.status == packora::KvpPlan::Status::Refused) {
        showError(plan.message);
        return;
    }
    if (plan.entries.isEmpty()) {
        return;
    }
    // The braces drop the progress function before the result message, so the indicator is gone
    // when the message appears.
    packora::KvpOutcome outcome;
    {
        const packora::DialogRunner::Progress progress = m_dialogs->beginProgress(
            this, kTitle, QStringLiteral("正在保存 ") + target + QStringLiteral(" ……"));
        outcome = packora::saveKvpPackage(target, plan, progress);
    }
    // Any other status, such as a cancel, shows nothing.
    if (outcome.status == packora::KvpOutcome::Status::Failed) {
        showError(outcome.message);
    } else if (outcome.status == packora::KvpOutcome::Status::Done) {
        showInformation(QStringLiteral("保存成功"));
    }
}

// Both message helpers use the window title as caption.
void TFrmMain::showInformation(const QString& text)
{
    m_dialogs->showMessage(this, kTitle, text, packora::DialogRunner::MessageKind::Information);
}

void TFrmMain::showError(const QString& text)
{
    m_dialogs->showMessage(this, kTitle, text, packora::DialogRunner::MessageKind::Error);
}
