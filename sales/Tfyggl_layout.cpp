// The staff list's controls, its grid columns and the drawing of the last column.
#include "sales/Tfyggl.h"

#include "data/TdmSMS.h"
#include "data/schema/field_text.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using vcl::named;

namespace {

// These pairs of adoyg field name and grid caption are handed, in this order, to
// ShowGridColumnsInOrder together with the dataset's model.
const QList<std::pair<QString, QString>> GridColumnTitles = {
    {QStringLiteral("Emp_Name"), QStringLiteral("姓名")},
    {QStringLiteral("Emp_Sex"), QStringLiteral("性别")},
    {QStringLiteral("BirthDay"), QStringLiteral("出生日期")},
    {QStringLiteral("Home"), QStringLiteral("籍贯")},
    {QStringLiteral("ID_Number"), QStringLiteral("身份证")},
    {QStringLiteral("Tel"), QStringLiteral("手机号")},
    {QStringLiteral("Marr"), QStringLiteral("婚姻状况")},
    {QStringLiteral("Pol"), QStringLiteral("政治面貌")},
    {QStringLiteral("People"), QStringLiteral("民族")},
    {QStringLiteral("Dept"), QStringLiteral("部门")},
    {QStringLiteral("Job"), QStringLiteral("职务")},
    {QStringLiteral("inorout"), QStringLiteral("是否离职")},
};

// The column "是否离职" reads " 离  职 " or " 在  职 ", written 2 pixels into the cell.
class InPostDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The "inorout" cell is drawn as a word instead of its stored value; every other cell uses the
    // default painting.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The column is found by its field name in the model's record, not by its position. Models
        // that are not a QSqlQueryModel are always painted the default way.
        const auto *model = qobject_cast<const QSqlQueryModel *>(index.model());
        if (!model || model->record().fieldName(index.column()) != QLatin1String("inorout")) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The copied option is filled from the index and its text is cleared. The style then draws
        // the background, selection and focus without the raw stored value.
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget *view = option.widget;
        // With no widget there is no style, so the background is skipped and only the word is
        // drawn.
        QStyle *style = view ? view->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        // StoredYesNo decides from the edit-role value: true reads " 离  职 " and false reads " 在  职
        // ".
        const bool left = StoredYesNo(index.data(Qt::EditRole));
        // save and restore keep the pen change from reaching cells painted later.
        painter->save();
        // The pen follows the selection state, so the word stays readable on the highlight.
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected
                                                 ? QPalette::HighlightedText
                                                 : QPalette::Text));
        // adjusted(2, 2, 0, 0) moves only the top-left corner. A cell at (100, 40) gets its text
        // from (102, 42).
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          left ? QStringLiteral(" 离  职 ") : QStringLiteral(" 在  职 "));
        painter->restore();
    }
};

} // namespace

// buildLayout must come before the connects, because the widget pointers are null until it runs.
// FormCreate comes last, so the grid exists when the list is loaded and counted.
Tfyggl::Tfyggl(QWidget *parent) : QDialog(parent)
{
    buildLayout();
    connect(bsSkinXFormButton21, &QPushButton::clicked, this, &Tfyggl::bsSkinXFormButton21Click);
    connect(bsSkinButton17, &QPushButton::clicked, this, &Tfyggl::bsSkinButton17Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &Tfyggl::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &Tfyggl::bsSkinButton2Click);
    connect(edt_inorout, &QCheckBox::clicked, this, &Tfyggl::edt_inoroutClick);
    connect(bsSkinXFormButton1, &QPushButton::clicked, this, &Tfyggl::bsSkinXFormButton1Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &Tfyggl::bsSkinButton4Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &Tfyggl::bsSkinButton3Click);
    connect(bsSkinDBGrid3, &QTableView::doubleClicked, this, &Tfyggl::bsSkinDBGrid3DblClick);
    FormCreate();
}

void Tfyggl::buildLayout()
{
    setObjectName(QStringLiteral("fyggl"));
    setWindowTitle(QStringLiteral("员工管理"));
    resize(980, 560);
    auto *layout = new QVBoxLayout(this);

    // The command bar holds the search box, the commands and the count. usePickerMode hides it.
    bsSkinPanel52 = named(new QWidget(this), "bsSkinPanel52");
    auto *bar = new QHBoxLayout(bsSkinPanel52);
    bar->setContentsMargins(0, 0, 0, 0);
    edtSearcClientValue = named(new QLineEdit(bsSkinPanel52), "edtSearcClientValue");
    bsSkinXFormButton21 = vcl::button(QStringLiteral("查找"), "bsSkinXFormButton21", bsSkinPanel52);
    bsSkinButton17 =
        vcl::button(QStringLiteral("导出当前员工信息"), "bsSkinButton17", bsSkinPanel52);
    bsSkinButton1 = vcl::button(QStringLiteral("增加员工"), "bsSkinButton1", bsSkinPanel52);
    bsSkinButton2 = vcl::button(QStringLiteral("修改员工"), "bsSkinButton2", bsSkinPanel52);
    edt_inorout =
        named(new QCheckBox(QStringLiteral("显示离职人员"), bsSkinPanel52), "edt_inorout");
    bsSkinXFormButton1 = vcl::button(QStringLiteral("删除"), "bsSkinXFormButton1", bsSkinPanel52);
    Label22 = named(new QLabel(bsSkinPanel52), "Label22");
    // Stretch factor 1 gives the search box all spare width; the other widgets keep their size.
    bar->addWidget(edtSearcClientValue, 1);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             bsSkinXFormButton21, bsSkinButton17, bsSkinButton1, bsSkinButton2, edt_inorout,
             bsSkinXFormButton1, Label22})
        bar->addWidget(widget);
    layout->addWidget(bsSkinPanel52);

    bsSkinDBGrid3 = NewGrid(QStringLiteral("bsSkinDBGrid3"), this);
    // Selecting many rows is allowed here, and the delete command checks this: it refuses when
    // more than one row is selected.
    AllowSelectingManyRows(*bsSkinDBGrid3);
    // The delegate is parented to the grid, so it is deleted with it.
    bsSkinDBGrid3->setItemDelegate(new InPostDelegate(bsSkinDBGrid3));
    // The grid's columns and captions are set up only when a data module exists.
    if (dmSMS) {
        ShowGridColumnsInOrder(bsSkinDBGrid3, dmSMS->adoyg.model(), GridColumnTitles);
    }
    // The grid takes all spare height between the two button rows.
    layout->addWidget(bsSkinDBGrid3, 1);

    bsSkinPanel4 = named(new QWidget(this), "bsSkinPanel4");
    auto *pick = new QHBoxLayout(bsSkinPanel4);
    pick->setContentsMargins(0, 0, 0, 0);
    bsSkinButton4 = vcl::button(QStringLiteral("确认(F5)"), "bsSkinButton4", bsSkinPanel4);
    bsSkinButton4->setShortcut(QKeySequence(Qt::Key_F5));
    bsSkinButton3 = vcl::button(QStringLiteral("关闭(Esc)"), "bsSkinButton3", bsSkinPanel4);
    pick->addStretch();
    pick->addWidget(bsSkinButton4);
    pick->addWidget(bsSkinButton3);
    // The picker row stays hidden until usePickerMode shows it and hides the command bar.
    bsSkinPanel4->hide();
    layout->addWidget(bsSkinPanel4);
}
