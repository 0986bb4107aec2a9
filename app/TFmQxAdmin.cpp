/*
 * Edits which rights each rights group holds. The tree is filled from LoadRightsGroupTree;
 * clicking a group ticks the boxes from its qx rows. Select-all and invert change only the boxes.
 * Saving writes isok back into the group's existing qx rows and logs the change in one
 * transaction. The tick boxes are built from the RightGroupBoxes definitions and kept in m_boxes
 * by right number.
 */
#include "app/TFmQxAdmin.h"

#include "app/operator_names.h"
#include "app/rights_group_tree.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/transaction.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/page_scrolling.h"
#include "platform/vcl/screen_room.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Columns per grid row: a right four past its box's first right has position 4, which is row 1,
// column 1.
constexpr int BoxesPerRow = 3;

// The qx rows of a group: row ID and right number.
std::vector<std::pair<qint64, int>> RightRowsOf(qint64 group)
{
    // Only rows already in qx for the group are returned; saving updates these and never inserts,
    // so a right with no row stays ungranted whatever its box shows.
    std::vector<std::pair<qint64, int>> rows;
    QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                   QStringLiteral("select ID, qxid from qx where qxd = ?"),
                                   {group});
    while (query.next())
        rows.emplace_back(query.value(0).toLongLong(), query.value(1).toInt());
    return rows;
}

} // namespace

TFmQxAdmin::TFmQxAdmin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmQxAdmin"));
    setWindowTitle(QStringLiteral("权限管理"));

    tv = new QTreeWidget(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setMaximumWidth(220);
    lblGroupName = new QLabel(this);
    lblGroupName->setObjectName(QStringLiteral("lblGroupName"));
    lblHint = new QLabel(QStringLiteral("使用方法：选择权限组，勾选权限，点击确认保存"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    auto *boxes = new QWidget(this);
    boxes->setObjectName(QStringLiteral("RightBoxes"));
    auto *boxesLayout = new QVBoxLayout(boxes);
    boxesLayout->setContentsMargins(0, 0, 0, 0);
    const std::vector<RightGroupBox> &groupBoxes = RightGroupBoxes();
    // Definition index 0 becomes GroupBox1. GroupBoxes has six slots, so the definitions must
    // number at most six.
    for (std::size_t index = 0; index < groupBoxes.size(); ++index) {
        const RightGroupBox &definition = groupBoxes[index];
        auto *box = new QGroupBox(definition.caption, this);
        box->setObjectName(QStringLiteral("GroupBox%1").arg(index + 1));
        auto *grid = new QGridLayout(box);
        for (int right = definition.first; right <= definition.last; ++right) {
            auto *check = new QCheckBox(RightCaption(right), box);
            check->setObjectName(QStringLiteral("LBQX%1").arg(right));
            const int position = right - definition.first;
            grid->addWidget(check, position / BoxesPerRow, position % BoxesPerRow);
            // m_boxes is indexed by right number with slot 0 unused, so every definition's range
            // must lie within 1 to RightCount.
            m_boxes[static_cast<std::size_t>(right)] = check;
        }
        GroupBoxes[index] = box;
        boxesLayout->addWidget(box);
    }

    btnSelectAll = new QPushButton(QStringLiteral("全选"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnInvert = new QPushButton(QStringLiteral("反选"), this);
    btnInvert->setObjectName(QStringLiteral("btnInvert"));
    btnSave = new QPushButton(QStringLiteral("确认保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblHint);
    buttons->addStretch();
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnInvert);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *right = new QVBoxLayout;
    right->addWidget(lblGroupName);
    // On a low screen the rights scroll; the commands below them stay in view.
    ScrollPageContent(*boxes);
    right->addWidget(boxes, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tv);
    layout->addLayout(right, 1);

    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { tvClick(item); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { btnInvertClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // Runs after all widgets exist, since it fills tv.
    FormCreate();
    FitToScreenWhenShown(*this);
}

QCheckBox *TFmQxAdmin::rightBox(int right) const
{
    // Returns null outside 1 to RightCount. The loops over that range dereference the result
    // directly, which relies on the definitions giving every right a box.
    if (right < 1 || right > RightCount)
        return nullptr;
    return m_boxes[static_cast<std::size_t>(right)];
}

void TFmQxAdmin::FormCreate()
{
    LoadRightsGroupTree(tv);
}

bool TFmQxAdmin::groupSelected() const
{
    return RightsGroupOf(tv->currentItem()).has_value();
}

void TFmQxAdmin::tvClick(QTreeWidgetItem *item)
{
    // Makes the clicked item current, because saving, select-all and invert act on tv's current
    // item.
    tv->setCurrentItem(item);
    const auto group = RightsGroupOf(item);
    // An item that is not a group leaves the label and boxes as they were.
    if (!group)
        return;
    lblGroupName->setText(group->name);
    // Clears every box first, so a right with no qx row shows unticked.
    for (int right = 1; right <= RightCount; ++right)
        rightBox(right)->setChecked(false);
    QSqlQuery query = RunStatement(dmSMS->connClient.database(),
                                   QStringLiteral("select qxid, isok from qx where qxd = ?"),
                                   {group->id});
    while (query.next()) {
        // Only exactly 1 shows as granted here; saving writes 0 or 1 back.
        if (QCheckBox *box = rightBox(query.value(0).toInt()))
            box->setChecked(query.value(1).toInt() == 1);
    }
}

void TFmQxAdmin::btnSelectAllClick()
{
    // With no group selected the boxes are left alone, since there is nothing they could be saved
    // to.
    if (!groupSelected())
        return;
    for (int right = 1; right <= RightCount; ++right)
        rightBox(right)->setChecked(true);
}

void TFmQxAdmin::btnInvertClick()
{
    if (!groupSelected())
        return;
    for (int right = 1; right <= RightCount; ++right)
        rightBox(right)->setChecked(!rightBox(right)->isChecked());
}

void TFmQxAdmin::btnSaveClick()
{
    const auto group = RightsGroupOf(tv->currentItem());
    if (!group)
        return;
    // The group's trimmed name is compared with ProtectedOperatorName; that group is refused
    // before any write.
    if (group->name.trimmed() == ProtectedOperatorName) {
        vcl::MessageBox(QStringLiteral("系统管理员不能修改权限。"), vcl::CaptionNotice);
        return;
    }
    // All updates and the log entry belong to one transaction.
    InTransaction(dmSMS->connClient, [&] {
        for (const auto &[rowId, right] : RightRowsOf(group->id)) {
            const QCheckBox *box = rightBox(right);
            // A qx row whose qxid has no box is written as 0.
            const int isok = box && box->isChecked() ? 1 : 0;
            RunStatement(dmSMS->connClient.database(),
                         QStringLiteral("update qx set isok = ? where ID = ?"), {isok, rowId});
        }
        dmSMS->WriteOperationLog(QStringLiteral("修改权限：") + group->name.trimmed());
    });
    vcl::MessageBox(QStringLiteral("保存修改成功！"), vcl::CaptionNotice);
    // Closes the dialog as accepted only after the success message.
    accept();
}

void TFmQxAdmin::btnCancelClick()
{
    reject();
}
