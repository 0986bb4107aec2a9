/*
 * Shows the member rows that the duplicate filter picked, so the user can confirm them. The
 * constructor opens a dataset for exactly the given IDs and shows it in a grid where many rows can
 * be selected. Its two buttons close the dialog with accept or reject. The column list comes from
 * MemberGridColumns for both the statement and the headers, so grid column i carries caption i.
 * showEvent sets the mobile column's visibility again on each show.
 */
#include "customers/Tcustomgl_Form.h"

#include "customers/member_checks.h"
#include "customers/member_grid_columns.h"
#include "customers/member_list_writes.h"
#include "data/TdmSMS.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

Tcustomgl_Form::Tcustomgl_Form(TdmSMS &module, const std::vector<int> &memberIds,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_members(QStringLiteral("qryClientType"), &module.connClient)
{
    setObjectName(QStringLiteral("customgl_Form"));
    setWindowTitle(QStringLiteral("会员资料过滤"));
    QStringList fields;
    for (const NumberedColumnsModel::Column &column : MemberGridColumns())
        fields << QStringLiteral("Custom.") + column.field;
    // Replaces Custom.* with the named fields, each field f becoming Custom.f. The result then has
    // exactly the grid's columns in MemberGridColumns order, and the header loop below depends on
    // that order.
    m_members.open(MembersInOrderStatement().replace(QStringLiteral("Custom.*"),
                                                     fields.join(QStringLiteral(", "))),
                   {MemberIdList(memberIds)});

    auto *layout = new QVBoxLayout(this);
    bsSkinStdLabel1 = new QLabel(
        QStringLiteral("请注意，仅过滤会员管理里面号码重复的信息,现在有%1条重复会员信息。确认要过滤吗?")
            .arg(memberIds.size()),
        this);
    bsSkinStdLabel1->setObjectName(QStringLiteral("bsSkinStdLabel1"));
    bsSkinStdLabel2 = new QLabel(QStringLiteral("下面会员资料重复，确认要删除下面会员资料？"), this);
    bsSkinStdLabel2->setObjectName(QStringLiteral("bsSkinStdLabel2"));
    qryClientType = NewGrid(QStringLiteral("qryClientType"), this);
    AllowSelectingManyRows(*qryClientType);
    qryClientType->setModel(m_members.model());
    int index = 0;
    // Captions are assigned by position: index 0 gets the first listed column's caption, matching
    // the field order of the statement.
    for (const NumberedColumnsModel::Column &column : MemberGridColumns())
        m_members.model()->setHeaderData(index++, Qt::Horizontal, column.caption);
    FitGridColumns(*qryClientType);
    bsSkinXFormButton11 = new QPushButton(QStringLiteral("修改删除"), this);
    bsSkinXFormButton11->setObjectName(QStringLiteral("bsSkinXFormButton11"));
    bsSkinXFormButton1 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinXFormButton1->setObjectName(QStringLiteral("bsSkinXFormButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinXFormButton11);
    buttons->addWidget(bsSkinXFormButton1);
    layout->addWidget(bsSkinStdLabel1);
    layout->addWidget(bsSkinStdLabel2);
    layout->addWidget(qryClientType, 1);
    layout->addLayout(buttons);
    connect(bsSkinXFormButton11, &QPushButton::clicked, this, &QDialog::accept);
    connect(bsSkinXFormButton1, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
}

// Runs on every show, so a change in NumbersMasked between showings takes effect.
void Tcustomgl_Form::showEvent(QShowEvent *event)
{
    // The mobile column stays hidden from an operator who may not see numbers.
    qryClientType->setColumnHidden(1, NumbersMasked());
    QDialog::showEvent(event);
}
