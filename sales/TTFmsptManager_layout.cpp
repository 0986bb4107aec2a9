// The goods editor's controls and their places.
#include "sales/TTFmsptManager.h"
#include "platform/vcl/named_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using vcl::named;

// Each list starts with an empty entry, and freeTextList selects index 0, so a new goods starts
// with a blank colour, season and size.
const QStringList Seasons = {QString(), QStringLiteral("春季"), QStringLiteral("夏季"),
                             QStringLiteral("秋季"), QStringLiteral("冬季")};
const QStringList Sizes = {QString(),          QStringLiteral("28S"),    QStringLiteral("29M"),
                           QStringLiteral("30L"), QStringLiteral("31XL"),
                           QStringLiteral("32 2XL"), QStringLiteral("33 3XL"),
                           QStringLiteral("34 4XL"), QStringLiteral("35"),
                           QStringLiteral("36")};
// The colours as the shop's list has them, its typing slips included.
const QStringList Colours = {
    QString(),           QStringLiteral("军绿"),   QStringLiteral("深宝蓝"),
    QStringLiteral("茶色"),   QStringLiteral("卡其"),   QStringLiteral("花灰"),
    QStringLiteral("藏蓝"),   QStringLiteral("深兰"),   QStringLiteral("粉色"),
    QStringLiteral("浅色"),   QStringLiteral("天蓝"),   QStringLiteral("草绿"),
    QStringLiteral("黄色"),   QStringLiteral("宝蓝"),   QStringLiteral("酒红"),
    QStringLiteral("绿色"),   QStringLiteral("米白色"), QStringLiteral("姜黄色)"),
    QStringLiteral("砖黄"),   QStringLiteral("卡其色"), QStringLiteral("土黄"),
    QStringLiteral("灰蓝"),   QStringLiteral("酱紫色"), QStringLiteral("黑蓝"),
    QStringLiteral("浅灰"),   QStringLiteral("咸菜绿"), QStringLiteral("藏青"),
    QStringLiteral("上青"),   QStringLiteral("墨绿"),   QStringLiteral("枣红"),
    QStringLiteral("灰色"),   QStringLiteral("深灰"),   QStringLiteral("蓝条"),
    QStringLiteral("黑红格"), QStringLiteral("蓝色/米"), QStringLiteral("白色"),
    QStringLiteral("黑色"),   QStringLiteral("蓝色"),   QStringLiteral("橙色"),
    QStringLiteral("咖啡"),   QStringLiteral("深蓝"),   QStringLiteral("红色"),
    QStringLiteral("A土黄"),  QStringLiteral("A咖"),    QStringLiteral("A红"),
    QStringLiteral("均色")};

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *edit = named(new QLineEdit(text, parent), name);
    // A 150-pixel minimum width keeps the two field columns of each panel from collapsing.
    edit->setMinimumWidth(150);
    return edit;
}

QComboBox *freeTextList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = named(new QComboBox(parent), name);
    // Editable, so the user can type a value that is not in the list; the save reads currentText,
    // so typed text is what gets stored.
    box->setEditable(true);
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

// A caption and its field (with an optional button after it) on one row of the grid.
void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field,
            QWidget *button = nullptr)
{
    // Each logical column takes three grid columns: caption at 3c, field at 3c+1, button at 3c+2.
    // Without a button the field spans both. For column 1: caption at 3, field at 4 spanning 4–5.
    grid->addWidget(new QLabel(caption), row, column * 3);
    if (button) {
        grid->addWidget(field, row, column * 3 + 1);
        grid->addWidget(button, row, column * 3 + 2);
    } else {
        grid->addWidget(field, row, column * 3 + 1, 1, 2);
    }
}

} // namespace

void TTFmsptManager::buildLayout()
{
    setObjectName(QStringLiteral("TFmsptManager"));
    setWindowTitle(QStringLiteral("商品设置"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *fields = new QVBoxLayout;
    fields->addWidget(buildGoodsPanel());
    fields->addWidget(buildDetailPanel());
    // The field panels get stretch 1, so extra width goes to them while the picture panel keeps
    // its size.
    top->addLayout(fields, 1);
    top->addWidget(buildPicturePanel());
    layout->addLayout(top, 1);

    auto *buttons = new QHBoxLayout;
    saveButton = named(new QPushButton(QStringLiteral("保存"), this), "saveButton");
    cancelButton = named(new QPushButton(QStringLiteral("取消"), this), "cancelButton");
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // As the default button, save is pressed by Enter in any line edit.
    saveButton->setDefault(true);
}

QWidget *TTFmsptManager::buildGoodsPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("商品资料"), this);
    auto *grid = new QGridLayout(panel);
    spmcEdit = lineEdit(panel, "spmcEdit");
    sbhEdit = lineEdit(panel, "sbhEdit");
    autoNumberButton = named(new QPushButton(QStringLiteral("自动"), panel), "autoNumberButton");
    txmEdit = lineEdit(panel, "txmEdit");
    autoBarcodeButton =
        named(new QPushButton(QStringLiteral("自动"), panel), "autoBarcodeButton");
    barcodePicture = named(new QLabel(panel), "barcodePicture");
    // The fixed size keeps the layout steady as barcode pictures of any size are set.
    barcodePicture->setFixedSize(SmallBarcodeSize);
    groupIdEdit = lineEdit(panel, "groupIdEdit");
    // The hidden edit holds the group ID written as pid, while lidtextEdit shows the name; the
    // name is disabled, so it changes only through groupButton or the prepare methods.
    groupIdEdit->hide();
    lidtextEdit = lineEdit(panel, "lidtextEdit");
    lidtextEdit->setEnabled(false);
    groupButton = named(new QToolButton(panel), "groupButton");
    groupButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    groupButton->setToolTip(QStringLiteral("选择商品类别"));
    spdwEdit = lineEdit(panel, "spdwEdit");
    sggEdit = lineEdit(panel, "sggEdit");
    printLabelButton = named(new QPushButton(QStringLiteral("打印条码"), panel), "printLabelButton");
    checkBarcodeButton =
        named(new QPushButton(QStringLiteral("查询条形码是否重复"), panel), "checkBarcodeButton");

    addRow(grid, 0, 0, QStringLiteral("商品名称"), spmcEdit);
    addRow(grid, 0, 1, QStringLiteral("商品编号"), sbhEdit, autoNumberButton);
    addRow(grid, 1, 0, QStringLiteral("商品类别"), lidtextEdit, groupButton);
    addRow(grid, 1, 1, QStringLiteral("商品条形码"), txmEdit, autoBarcodeButton);
    addRow(grid, 2, 0, QStringLiteral("商品单位"), spdwEdit);
    // The picture sits at grid column 4, under the fields of logical column 1, spanning rows 2–4
    // beside the unit and spec rows.
    grid->addWidget(barcodePicture, 2, 4, 3, 2, Qt::AlignLeft | Qt::AlignTop);
    addRow(grid, 3, 0, QStringLiteral("商品规格"), sggEdit);
    auto *barcodeButtons = new QHBoxLayout;
    barcodeButtons->addWidget(printLabelButton);
    barcodeButtons->addWidget(checkBarcodeButton);
    barcodeButtons->addStretch();
    // The barcode buttons fill row 4 across logical column 0's three grid columns, under the
    // picture's left edge.
    grid->addLayout(barcodeButtons, 4, 0, 1, 3);
    // The edit is hidden, but it is still put in the grid so the layout manages it.
    grid->addWidget(groupIdEdit, 5, 0);
    return panel;
}

QWidget *TTFmsptManager::buildDetailPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("商品明细"), this);
    auto *grid = new QGridLayout(panel);
    // Numeric fields start at "0" so a new goods passes the blank-to-zero step and the number
    // checks without typing.
    const QString zero = QStringLiteral("0");
    djEdit = lineEdit(panel, "djEdit", zero);
    jhdjEdit = lineEdit(panel, "jhdjEdit", zero);
    zgkcEdit = lineEdit(panel, "zgkcEdit", zero);
    zdkcEdit = lineEdit(panel, "zdkcEdit", zero);
    slEdit = lineEdit(panel, "slEdit", zero);
    // The quantity field is shown but disabled and never written by the save.
    slEdit->setEnabled(false);
    zdzkEdit = lineEdit(panel, "zdzkEdit", zero);
    spysBox = freeTextList(panel, "spysBox", Colours);
    spjjBox = freeTextList(panel, "spjjBox", Seasons);
    spcmBox = freeTextList(panel, "spcmBox", Sizes);
    spgysEdit = lineEdit(panel, "spgysEdit");
    spzkEdit = lineEdit(panel, "spzkEdit");
    spppEdit = lineEdit(panel, "spppEdit");
    // spdpjEdit starts at "0", but it is not in the save's blank-to-zero list, so clearing it
    // saves it empty.
    spdpjEdit = lineEdit(panel, "spdpjEdit", zero);
    spcjEdit = lineEdit(panel, "spcjEdit");
    spzpEdit = lineEdit(panel, "spzpEdit");
    spmmMemo = named(new QPlainTextEdit(panel), "spmmMemo");
    // The height is capped so the memo does not push the detail panel taller than the picture
    // panel.
    spmmMemo->setMaximumHeight(70);

    addRow(grid, 0, 0, QStringLiteral("商品单价"), djEdit);
    addRow(grid, 0, 1, QStringLiteral("商品进价"), jhdjEdit);
    addRow(grid, 1, 0, QStringLiteral("最高库存"), zgkcEdit);
    addRow(grid, 1, 1, QStringLiteral("最低库存"), zdkcEdit);
    addRow(grid, 2, 0, QStringLiteral("商品数量"), slEdit);
    addRow(grid, 2, 1, QStringLiteral("最低折扣"), zdzkEdit);
    addRow(grid, 3, 0, QStringLiteral("商品颜色"), spysBox);
    addRow(grid, 3, 1, QStringLiteral("商品季节"), spjjBox);
    addRow(grid, 4, 0, QStringLiteral("商品尺码"), spcmBox);
    addRow(grid, 4, 1, QStringLiteral("供应商"), spgysEdit);
    addRow(grid, 5, 0, QStringLiteral("商品折扣"), spzkEdit);
    addRow(grid, 5, 1, QStringLiteral("商品品牌"), spppEdit);
    // The leading spaces pad the three-character caption toward the width of the four-character
    // ones.
    addRow(grid, 6, 0, QStringLiteral("    吊牌价"), spdpjEdit);
    addRow(grid, 6, 1, QStringLiteral("商品厂家"), spcjEdit);
    addRow(grid, 7, 0, QStringLiteral("图片路径"), spzpEdit);
    grid->addWidget(new QLabel(QStringLiteral("商品说明")), 8, 0, Qt::AlignTop);
    // The memo spans grid columns 1–5, across both logical columns.
    grid->addWidget(spmmMemo, 8, 1, 1, 5);
    return panel;
}

QWidget *TTFmsptManager::buildPicturePanel()
{
    auto *panel = new QGroupBox(QStringLiteral("商品图片:"), this);
    auto *layout = new QVBoxLayout(panel);
    // The prompt text shows until showPicture sets a pixmap, and the fixed 200×240 is the size it
    // scales to.
    pictureBox = named(new QLabel(QStringLiteral("双击选择图片"), panel), "pictureBox");
    pictureBox->setFixedSize(200, 240);
    pictureBox->setAlignment(Qt::AlignCenter);
    pictureBox->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(pictureBox);
    layout->addStretch();
    return panel;
}
