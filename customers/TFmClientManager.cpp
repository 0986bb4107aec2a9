// The member editor's controls and their layout.
#include "customers/TFmClientManager.h"

#include "data/TdmSMS.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/page_scrolling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using vcl::named;

// One custom field: its box and its caption label, by component name.
struct CustomFieldControls {
    const char *edit;
    const char *label;
};
// Index n holds custom field n + 1. The same order is used by customLabels, customEdits and the
// grid, which shows three fields per row.
constexpr CustomFieldControls CustomFields[12] = {
    {"bsSkinEdit23", "bsSkinStdLabel23"},    {"bsSkinEdit24", "bsSkinStdLabel22"},
    {"bsSkinEdit20", "bsSkinStdLabel31"},    {"bsSkinEdit19", "bsSkinStdLabel5"},
    {"bsSkinDateEdit4", "bsSkinStdLabel26"}, {"bsSkinDateEdit5", "bsSkinStdLabel32"},
    {"bsSkinEdit14", "bsSkinStdLabel24"},    {"bsSkinEdit15", "bsSkinStdLabel14"},
    {"bsSkinEdit16", "bsSkinStdLabel20"},    {"bsSkinEdit17", "bsSkinStdLabel4"},
    {"bsSkinEdit22", "bsSkinStdLabel2"},     {"bsSkinEdit28", "bsSkinStdLabel29"},
};

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    return named(new QLineEdit(parent), name);
}

QPushButton *button(const QString &caption, QWidget *parent, const char *name)
{
    return named(new QPushButton(caption, parent), name);
}

// Items are added in order, so item 0 is the first in the list; the default empty list leaves the
// box empty until filled later.
QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items = {})
{
    auto *box = named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

// A row of the grid: caption, then the widgets side by side.
QLabel *addRow(QGridLayout *grid, const QString &caption, std::initializer_list<QWidget *> widgets)
{
    // Each call appends a new row below the rows already used, so rows appear in the order of the
    // calls.
    const int row = grid->rowCount();
    auto *label = new QLabel(caption, grid->parentWidget());
    grid->addWidget(label, row, 0);
    auto *line = new QHBoxLayout;
    for (QWidget *widget : widgets)
        line->addWidget(widget);
    // All the widgets share one horizontal layout in column 1, so several controls can sit beside
    // one caption.
    grid->addLayout(line, row, 1);
    // The caption label is returned so the card panel can enable and disable it together with its
    // controls in startCart and set_use.
    return label;
}

QTableView *readOnlyGrid(QWidget *parent, const char *name)
{
    QTableView *grid = NewGrid(QLatin1String(name), parent);
    // Both record grids allow several rows to be selected.
    AllowSelectingManyRows(*grid);
    return grid;
}

} // namespace

TFmClientManager::TFmClientManager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmClientManager"));
    setWindowTitle(QStringLiteral("会员管理"));
    auto *layout = new QVBoxLayout(this);
    bsSkinPageControl1 = named(new QTabWidget(this), "bsSkinPageControl1");
    layout->addWidget(bsSkinPageControl1, 1);
    // The member tab is added before the record tabs, so the calls tab is index 1 and the points
    // tab index 2. prepareAdd and showCallRecords rely on those indexes.
    buildMemberTab();
    buildRecordTabs();

    auto *buttons = new QHBoxLayout;
    bsSkinButton4 = button(QStringLiteral("默认自定义字段"), this, "bsSkinButton4");
    bsSkinButton1 = button(QStringLiteral("保存"), this, "bsSkinButton1");
    bsSkinButton2 = button(QStringLiteral("取消"), this, "bsSkinButton2");
    buttons->addWidget(bsSkinButton4);
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);
    // Save is the default button, so Enter in a box triggers it.
    bsSkinButton1->setDefault(true);

    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmClientManager::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    // The checkbox means no card, so checking it turns the card controls off. clicked fires only
    // on a user click, not on setChecked, so prepareAdd and prepareModify call startCart
    // themselves.
    connect(bsSkinCheckRadioBox1, &QCheckBox::clicked, this,
            [this] { startCart(!bsSkinCheckRadioBox1->isChecked()); });
    // A change of card kind turns the scheme and password controls on or off and reloads the
    // scheme list.
    connect(bsSkinComboBox1, &QComboBox::currentIndexChanged, this,
            &TFmClientManager::bsSkinComboBox1Change);
    // A change of level refreshes the discount text under it.
    connect(bsSkinComboBox2, &QComboBox::currentIndexChanged, this,
            &TFmClientManager::bsSkinComboBox2Change);
    // For an existing member prepareModify disables the scheme box; this button is the only way
    // shown here to enable it again.
    connect(bsSkinButton12, &QPushButton::clicked, this,
            [this] { bsSkinComboBox5->setEnabled(true); });
    connectPanels();
}

void TFmClientManager::buildMemberTab()
{
    bsSkinTabSheet1 = named(new QWidget, "bsSkinTabSheet1");
    bsSkinPageControl1->addTab(bsSkinTabSheet1, QStringLiteral("会员信息"));
    auto *layout = new QGridLayout(bsSkinTabSheet1);
    // The basic panel spans two rows on the left, the card panel sits above the photo on the
    // right, and the custom fields span both columns below.
    layout->addWidget(buildBasicPanel(), 0, 0, 2, 1);
    layout->addWidget(buildCardPanel(), 0, 1);
    layout->addWidget(buildPhotoPanel(), 1, 1);
    layout->addWidget(buildCustomFieldPanel(), 2, 0, 1, 2);
    // On a low screen the member's panels scroll; the commands below the tabs stay in view.
    ScrollPageContent(*bsSkinTabSheet1);
}

QWidget *TFmClientManager::buildBasicPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("基本资料"), bsSkinTabSheet1);
    auto *grid = new QGridLayout(panel);
    Edit1 = lineEdit(panel, "Edit1");
    // Edit1 holds the group ID. It is hidden but still saved as lid, with an empty ID saved as 0.
    Edit1->hide();
    bsSkinEdit26 = lineEdit(panel, "bsSkinEdit26");
    // The box is read-only, so the group name is set by code and not typed.
    bsSkinEdit26->setReadOnly(true);
    Image3 = named(new QToolButton(panel), "Image3");
    Image3->setText(QStringLiteral("…"));
    Image3->setToolTip(QStringLiteral("选择会员类别"));
    addRow(grid, QStringLiteral("会员类别"), {bsSkinEdit26, Image3, Edit1});
    bsSkinEdit1 = lineEdit(panel, "bsSkinEdit1");
    addRow(grid, QStringLiteral("姓名"), {bsSkinEdit1});
    bsSkinEdit2 = lineEdit(panel, "bsSkinEdit2");
    addRow(grid, QStringLiteral("手机号"), {bsSkinEdit2});
    bsSkinEdit3 = lineEdit(panel, "bsSkinEdit3");
    addRow(grid, QStringLiteral("手机号1"), {bsSkinEdit3});
    bsSkinComboBox4 = comboBox(panel, "bsSkinComboBox4",
                               {QString(), QStringLiteral("男"), QStringLiteral("女")});
    addRow(grid, QStringLiteral("性别"), {bsSkinComboBox4});
    bsSkinDateEdit1 = lineEdit(panel, "bsSkinDateEdit1");
    // The birthday is free text and is parsed as a date only when the member is saved.
    bsSkinDateEdit1->setPlaceholderText(QStringLiteral("年-月-日"));
    btnNoBirthday = button(QStringLiteral("无"), panel, "btnNoBirthday");
    btnNoBirthday->setMaximumWidth(48);
    addRow(grid, QStringLiteral("生日"), {bsSkinDateEdit1, btnNoBirthday});
    bsSkinDateEdit2 = lineEdit(panel, "bsSkinDateEdit2");
    bsSkinDateEdit2->setPlaceholderText(QStringLiteral("年-月-日"));
    // Names and day counts pair by index: btnExpiry10 is captioned +10, and so on up to
    // btnExpiry30.
    const char *expiryNames[] = {"btnExpiry10", "btnExpiry15", "btnExpiry20", "btnExpiry30"};
    const int expiryDays[] = {10, 15, 20, 30};
    for (int index = 0; index < 4; ++index)
    {
        expiryButtons[index] = button(QStringLiteral("+%1").arg(expiryDays[index]), panel,
                                      expiryNames[index]);
        expiryButtons[index]->setMaximumWidth(48);
    }
    addRow(grid, QStringLiteral("会员到期时间"),
           {bsSkinDateEdit2, expiryButtons[0], expiryButtons[1], expiryButtons[2],
            expiryButtons[3]});
    jsr = lineEdit(panel, "jsr");
    // jsr keeps the value that is saved as the referrer column. It is hidden, and bsSkinEdit6
    // beside it is read-only.
    jsr->hide();
    bsSkinEdit6 = lineEdit(panel, "bsSkinEdit6");
    bsSkinEdit6->setReadOnly(true);
    btnReferrer = button(QStringLiteral("..."), panel, "btnReferrer");
    btnReferrer->setMaximumWidth(36);
    jsrm = named(new QLabel(panel), "jsrm");
    addRow(grid, QStringLiteral("介绍人"), {bsSkinEdit6, btnReferrer, jsrm, jsr});
    bsSkinDateEdit3 = named(new QDateTimeEdit(panel), "bsSkinDateEdit3");
    bsSkinDateEdit3->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    bsSkinDateEdit3->setCalendarPopup(true);
    // The lowest value stands for a member without a creation date and shows blank.
    bsSkinDateEdit3->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    bsSkinDateEdit3->setSpecialValueText(QStringLiteral(" "));
    // Starting at the minimum makes a fresh box blank, and collectColumns saves that value as
    // null.
    bsSkinDateEdit3->setDateTime(bsSkinDateEdit3->minimumDateTime());
    addRow(grid, QStringLiteral("创建时间"), {bsSkinDateEdit3});
    bsSkinEdit21 = lineEdit(panel, "bsSkinEdit21");
    lblAddStar = named(new QLabel(QStringLiteral("(加★)"), panel), "lblAddStar");
    addRow(grid, QStringLiteral("会员星级"), {bsSkinEdit21, lblAddStar});
    bsSkinEdit10 = lineEdit(panel, "bsSkinEdit10");
    addRow(grid, QStringLiteral("公司名称"), {bsSkinEdit10});
    bsSkinEdit11 = lineEdit(panel, "bsSkinEdit11");
    addRow(grid, QStringLiteral("公司电话"), {bsSkinEdit11});
    bsSkinEdit12 = lineEdit(panel, "bsSkinEdit12");
    addRow(grid, QStringLiteral("通讯地址"), {bsSkinEdit12});
    bsSkinEdit13 = lineEdit(panel, "bsSkinEdit13");
    addRow(grid, QStringLiteral("公司主页"), {bsSkinEdit13});
    bsSkinEdit18 = lineEdit(panel, "bsSkinEdit18");
    addRow(grid, QStringLiteral("   Q      Q"), {bsSkinEdit18});
    bsSkinEdit27 = lineEdit(panel, "bsSkinEdit27");
    addRow(grid, QStringLiteral("邮箱"), {bsSkinEdit27});
    edtCRemark = named(new QPlainTextEdit(panel), "edtCRemark");
    edtCRemark->setMaximumHeight(60);
    addRow(grid, QStringLiteral("备注"), {edtCRemark});
    return panel;
}

QWidget *TFmClientManager::buildCustomFieldPanel()
{
    auto *panel = new QGroupBox(
        QStringLiteral("常用会员资料      (使用方法：点击字段名直接修改    【双击全选】)"),
        bsSkinTabSheet1);
    auto *grid = new QGridLayout(panel);
    // Example: index 7 falls in row 2 (7 / 3) and grid column 2 ((7 % 3) * 2), with its box in
    // column 3.
    for (int index = 0; index < 12; ++index) {
        customLabels[index] = named(new QLabel(panel), CustomFields[index].label);
        // The pointing cursor marks the caption as clickable; the panel title tells the user that
        // clicking a field name renames it.
        customLabels[index]->setCursor(Qt::PointingHandCursor);
        customEdits[index] = lineEdit(panel, CustomFields[index].edit);
        const int row = index / 3;
        const int column = (index % 3) * 2;
        grid->addWidget(customLabels[index], row, column);
        grid->addWidget(customEdits[index], row, column + 1);
    }
    // Only the box columns 1, 3 and 5 stretch, so the captions keep their natural width.
    for (int column = 1; column < 6; column += 2)
        grid->setColumnStretch(column, 1);
    // Custom fields 3 to 6 are dates.
    for (int index = 2; index < 6; ++index)
        customEdits[index]->setPlaceholderText(QStringLiteral("年-月-日"));
    return panel;
}

QWidget *TFmClientManager::buildCardPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("会员卡"), bsSkinTabSheet1);
    auto *grid = new QGridLayout(panel);
    bsSkinCheckRadioBox1 =
        named(new QCheckBox(QStringLiteral("无卡会员"), panel), "bsSkinCheckRadioBox1");
    // The no-card checkbox spans both columns at the top of the card panel.
    grid->addWidget(bsSkinCheckRadioBox1, 0, 0, 1, 2);
    bsSkinEdit4 = lineEdit(panel, "bsSkinEdit4");
    bsSkinButton6 = button(QStringLiteral("自"), panel, "bsSkinButton6");
    bsSkinButton11 = button(QStringLiteral("IC"), panel, "bsSkinButton11");
    bsSkinButton6->setMaximumWidth(36);
    bsSkinButton11->setMaximumWidth(36);
    // The captions returned here are kept so startCart and set_use can enable or disable them with
    // their boxes.
    lblCardNumber = addRow(grid, QStringLiteral("会员卡号"), {bsSkinEdit4, bsSkinButton6,
                                                         bsSkinButton11});
    bsSkinComboBox1 = comboBox(panel, "bsSkinComboBox1",
                               {QStringLiteral("1.折扣卡"), QStringLiteral("2.储值卡"),
                                QStringLiteral("3.计次卡")});
    lblCardKind = addRow(grid, QStringLiteral("存储方式"), {bsSkinComboBox1});
    bsSkinComboBox5 = comboBox(panel, "bsSkinComboBox5");
    bsSkinComboBox6 = comboBox(panel, "bsSkinComboBox6");
    // The hidden boxes run parallel to the visible ones: bsSkinComboBox6 holds each scheme's
    // description and bsSkinComboBox3 each level's rate, at the same index.
    bsSkinComboBox6->hide();
    bsSkinButton12 = button(QStringLiteral("更改优惠方式"), panel, "bsSkinButton12");
    bsSkinButton12->hide();
    lblScheme = addRow(grid, QStringLiteral("优惠方式"),
                       {bsSkinComboBox5, bsSkinButton12, bsSkinComboBox6});
    bsSkinComboBox2 = comboBox(panel, "bsSkinComboBox2");
    bsSkinComboBox3 = comboBox(panel, "bsSkinComboBox3");
    bsSkinComboBox3->hide();
    lblLevel = addRow(grid, QStringLiteral("会员级别"), {bsSkinComboBox2, bsSkinComboBox3});
    bsSkinStdLabel38 = named(new QLabel(panel), "bsSkinStdLabel38");
    // This label sits in column 1 of its own row under the level and shows the level's discount
    // text from bsSkinComboBox2Change.
    grid->addWidget(bsSkinStdLabel38, grid->rowCount(), 1);
    bsSkinEdit7 = lineEdit(panel, "bsSkinEdit7");
    // The password and the confirmation box echo as dots; CheckMemberInput receives both when the
    // member is saved.
    bsSkinEdit7->setEchoMode(QLineEdit::Password);
    lblPassword = addRow(grid, QStringLiteral("会员卡密码"), {bsSkinEdit7});
    bsSkinEdit8 = lineEdit(panel, "bsSkinEdit8");
    bsSkinEdit8->setEchoMode(QLineEdit::Password);
    lblPasswordAgain = addRow(grid, QStringLiteral("确认密码"), {bsSkinEdit8});
    bsSkinEdit5 = lineEdit(panel, "bsSkinEdit5");
    // Points and the card balance are display only. collectColumns never writes hyjf or knje.
    bsSkinEdit5->setReadOnly(true);
    addRow(grid, QStringLiteral("会员积分"),
           {bsSkinEdit5, new QLabel(QStringLiteral("积分不能在此处增加"), panel)});
    bsSkinEdit9 = lineEdit(panel, "bsSkinEdit9");
    bsSkinEdit9->setReadOnly(true);
    addRow(grid, QStringLiteral("卡内剩余"), {bsSkinEdit9});
    return panel;
}

QWidget *TFmClientManager::buildPhotoPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("照片:"), bsSkinTabSheet1);
    auto *layout = new QVBoxLayout(panel);
    Image4 = named(new QLabel(panel), "Image4");
    Image4->setToolTip(QStringLiteral("双击选择图片"));
    Image4->setMinimumSize(120, 140);
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setFrameShape(QFrame::Box);
    edt_Photo = lineEdit(panel, "edt_Photo");
    // edt_Photo keeps the stored photo file name hidden and is saved as zpxx; Image4 only shows
    // the picture.
    edt_Photo->hide();
    layout->addWidget(Image4, 1);
    layout->addWidget(edt_Photo);
    return panel;
}

void TFmClientManager::buildRecordTabs()
{
    bsSkinTabSheet2 = named(new QWidget, "bsSkinTabSheet2");
    bsSkinPageControl1->addTab(bsSkinTabSheet2, QStringLiteral("来电记录"));
    auto *calls = new QVBoxLayout(bsSkinTabSheet2);
    bsSkinDBGrid14 = readOnlyGrid(bsSkinTabSheet2, "bsSkinDBGrid14");
    calls->addWidget(bsSkinDBGrid14, 1);
    auto *details = new QGridLayout;
    details->addWidget(new QLabel(QStringLiteral("录音文件："), bsSkinTabSheet2), 0, 0);
    lblRecording = named(new QLabel(bsSkinTabSheet2), "lblRecording");
    // The pointing cursor marks the recording file name as clickable.
    lblRecording->setCursor(Qt::PointingHandCursor);
    details->addWidget(lblRecording, 0, 1);
    details->addWidget(new QLabel(QStringLiteral("备         注："), bsSkinTabSheet2), 1, 0);
    memCallRemark = named(new QPlainTextEdit(bsSkinTabSheet2), "memCallRemark");
    // The call's note is shown for reading, not edited.
    memCallRemark->setReadOnly(true);
    memCallRemark->setMaximumHeight(60);
    details->addWidget(memCallRemark, 1, 1);
    // Only the value column stretches, so the two captions keep their width.
    details->setColumnStretch(1, 1);
    calls->addLayout(details);

    bsSkinTabSheet3 = named(new QWidget, "bsSkinTabSheet3");
    bsSkinPageControl1->addTab(bsSkinTabSheet3, QStringLiteral("会员积分情况"));
    auto *points = new QVBoxLayout(bsSkinTabSheet3);
    bsSkinDBGrid10 = readOnlyGrid(bsSkinTabSheet3, "bsSkinDBGrid10");
    points->addWidget(bsSkinDBGrid10);
}
