// The employee editor's controls, their offers and defaults, and their places.
#include "sales/TFE_Emp_Data.h"

#include "platform/vcl/named_widget.h"
#include "platform/vcl/optional_date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using vcl::named;

namespace {

// Creates the edit, passes it through named with the given name, and returns it.
QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    return named(new QLineEdit(parent), name);
}

// An editable list: the items are offers, any typed text stands. No default leaves it empty.
QComboBox *offers(QWidget *parent, const char *name, const QStringList &items,
                  const QString &defaultText = QString())
{
    // Editable, so the user can type a value that is not among the offered items.
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->addItems(items);
    // Adding items to an empty combo box selects the first one. A default that is not in the list,
    // including the empty default, gives index -1, which selects nothing. For example, "男" gives
    // index 0.
    box->setCurrentIndex(items.indexOf(defaultText));
    // Runs after setCurrentIndex so that the edit line shows exactly the default. With no default,
    // the line stays empty.
    box->setEditText(defaultText);
    return box;
}

OptionalDateEdit *dateBox(QWidget *parent, const char *name)
{
    return named(new OptionalDateEdit(parent), name);
}

QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    return named(new QPlainTextEdit(parent), name);
}

} // namespace

void TFE_Emp_Data::buildLayout()
{
    // This object name identifies the dialog, separate from its window title.
    setObjectName(QStringLiteral("FE_Emp_Data"));
    setWindowTitle(QStringLiteral("员工管理"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The fields panel takes the extra width. The photo panel keeps its size and sits at the top.
    top->addWidget(buildFieldsPanel(), 1);
    top->addWidget(buildPhotoPanel(), 0, Qt::AlignTop);
    layout->addLayout(top);
    // The memo tabs take the extra height of the dialog.
    layout->addWidget(buildMemoTabs(), 1);

    auto *buttons = new QHBoxLayout;
    bsSkinButton1 = named(new QPushButton(QStringLiteral("保存"), this), "bsSkinButton1");
    bsSkinButton3 = named(new QPushButton(QStringLiteral("修改"), this), "bsSkinButton3");
    bsSkinButton2 = named(new QPushButton(QStringLiteral("取消"), this), "bsSkinButton2");
    // 修改 stays hidden until prepareChange shows it, so a new editor can only add an employee.
    bsSkinButton3->hide();
    buttons->addStretch();
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton3);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);
}

QWidget *TFE_Emp_Data::buildFieldsPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    edt_Emp_Code = lineEdit(panel, "edt_Emp_Code");
    edt_Emp_Name = lineEdit(panel, "edt_Emp_Name");
    edt_Emp_Sex = offers(panel, "edt_Emp_Sex", {QStringLiteral("男"), QStringLiteral("女")},
                         QStringLiteral("男"));
    edt_BirthDay = dateBox(panel, "edt_BirthDay");
    edt_ID_Number = lineEdit(panel, "edt_ID_Number");
    edt_Marr = offers(panel, "edt_Marr",
                      {QStringLiteral("已婚"), QStringLiteral("未婚"), QStringLiteral("离婚")},
                      QStringLiteral("已婚"));
    edt_People = offers(panel, "edt_People",
                        {QStringLiteral("汉族"), QStringLiteral("壮族"), QStringLiteral("苗族"),
                         QStringLiteral("维吾尔族")},
                        QStringLiteral("汉族"));
    edt_Home = lineEdit(panel, "edt_Home");
    edt_Pol = offers(panel, "edt_Pol", {QStringLiteral("党员"), QStringLiteral("团员")});
    edt_E_Mail = lineEdit(panel, "edt_E_Mail");
    edt_Tel = lineEdit(panel, "edt_Tel");
    edt_Addr = lineEdit(panel, "edt_Addr");
    edt_Dept = lineEdit(panel, "edt_Dept");
    edt_Job = lineEdit(panel, "edt_Job");
    edt_Place = lineEdit(panel, "edt_Place");
    edt_Bas_Wage = lineEdit(panel, "edt_Bas_Wage");
    edt_Emp_Type = offers(panel, "edt_Emp_Type",
                          {QStringLiteral("试用"), QStringLiteral("转正"), QStringLiteral("合同工"),
                           QStringLiteral("正式")});
    edt_Edu = offers(panel, "edt_Edu",
                     {QStringLiteral("本科"), QStringLiteral("大专"), QStringLiteral("中专"),
                      QStringLiteral("高中"), QStringLiteral("初中"), QStringLiteral("小学"),
                      QStringLiteral("博士"), QStringLiteral("硕士"), QStringLiteral("研究生")});
    edt_Spec = lineEdit(panel, "edt_Spec");
    edt_Schools = lineEdit(panel, "edt_Schools");
    edt_In_Date = dateBox(panel, "edt_In_Date");
    edt_Normal_Date = dateBox(panel, "edt_Normal_Date");
    edt_Out_Date = dateBox(panel, "edt_Out_Date");
    edt_howtocome = offers(panel, "edt_howtocome",
                           {QStringLiteral("网上应聘"), QStringLiteral("投简历"),
                            QStringLiteral("熟人介绍")});
    edt_AwokeDate = dateBox(panel, "edt_AwokeDate");
    edt_AwokeMonth = dateBox(panel, "edt_AwokeMonth");
    edt_bank_number = lineEdit(panel, "edt_bank_number");
    edt_bank = lineEdit(panel, "edt_bank");
    bsSkinEdit1 = lineEdit(panel, "bsSkinEdit1");
    // The 销售提成率 field starts at "0.01" and is saved as xstcl.
    bsSkinEdit1->setText(QStringLiteral("0.01"));
    edt_inorout = named(new QCheckBox(QStringLiteral("是否离职:"), panel), "edt_inorout");
    // Right-to-left places the box after its caption text, matching the caption-then-field order
    // of the grid.
    edt_inorout->setLayoutDirection(Qt::RightToLeft);
    edt_Photo = lineEdit(panel, "edt_Photo");
    // Hidden: it only holds the stored photo path, which fillRecord saves and showPhoto displays.
    edt_Photo->hide();

    // Captions and fields in the order they fill the grid, row by row.
    const std::pair<const char16_t *, QWidget *> fields[] = {
        {u"员工编号:", edt_Emp_Code},     {u"姓名:", edt_Emp_Name},
        {u"性别:", edt_Emp_Sex},          {u"出生日期日:", edt_BirthDay},
        {u"身份证:", edt_ID_Number},      {u"婚姻状况:", edt_Marr},
        {u"名族:", edt_People},           {u"籍贯:", edt_Home},
        {u"政治面貌:", edt_Pol},          {u"邮件:", edt_E_Mail},
        {u"电话:", edt_Tel},              {u"联系地址:", edt_Addr},
        {u"部门:", edt_Dept},             {u"职务:", edt_Job},
        {u"职称:", edt_Place},            {u"基础工资:", edt_Bas_Wage},
        {u"聘用形式", edt_Emp_Type},      {u"最高学历:", edt_Edu},
        {u"所学专业:", edt_Spec},         {u"毕业院校:", edt_Schools},
        {u"录用时间:", edt_In_Date},      {u"转正时间:", edt_Normal_Date},
        {u"离职时间:", edt_Out_Date},     {u"录用来源:", edt_howtocome},
        {u"合同签订时间:", edt_AwokeDate}, {u"合同到期时间:", edt_AwokeMonth},
        {u"银行卡号:", edt_bank_number},  {u"银行:", edt_bank},
        {u"销售提成率", bsSkinEdit1},
    };
    // Three fields per row; each field uses two grid columns, one for its caption and one for the
    // control.
    constexpr int PerRow = 3;
    int index = 0;
    for (const auto &[caption, field] : fields) {
        // For example, index 4 (身份证) gives row 1 and column 2, so its caption goes in grid column
        // 2 and its field in column 3.
        const int row = index / PerRow;
        const int column = (index % PerRow) * 2;
        grid->addWidget(new QLabel(QString::fromUtf16(caption), panel), row, column,
                        Qt::AlignRight);
        grid->addWidget(field, row, column + 1);
        // Every field gets the same minimum width, so the three columns line up.
        field->setMinimumWidth(130);
        ++index;
    }
    // The check box takes the next free cell after the loop. With 29 fields, index 29 gives row 9
    // and column 4, spanning columns 4 and 5.
    grid->addWidget(edt_inorout, index / PerRow, (index % PerRow) * 2, 1, 2, Qt::AlignLeft);
    return panel;
}

QWidget *TFE_Emp_Data::buildPhotoPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("照片:"), this);
    auto *layout = new QVBoxLayout(panel);
    Image1 = named(new QLabel(panel), "Image1");
    // The fixed size is the box that showPhoto scales the picture into.
    Image1->setFixedSize(150, 180);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    // The tooltip and the hint label both point to the double click, which the dialog's event
    // filter handles.
    Image1->setToolTip(QStringLiteral("双击选择图片"));
    layout->addWidget(Image1);
    auto *hint = new QLabel(QStringLiteral("双击选择图片"), panel);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    return panel;
}

QWidget *TFE_Emp_Data::buildMemoTabs()
{
    // Kept as a member; the three memos are created inside it and added as its pages.
    memoTabs = named(new QTabWidget(this), "memoTabs");
    edt_ztext = memo(memoTabs, "edt_ztext");
    edt_zMemo = memo(memoTabs, "edt_zMemo");
    edt_Other = memo(memoTabs, "edt_Other");
    memoTabs->addTab(edt_ztext, QStringLiteral("个人简历"));
    memoTabs->addTab(edt_zMemo, QStringLiteral("工作经历"));
    memoTabs->addTab(edt_Other, QStringLiteral("其他备注"));
    // The minimum height keeps the memo tabs usable when the dialog is small.
    memoTabs->setMinimumHeight(120);
    return memoTabs;
}
