/*
 * Builds the holiday page of the SMS tab over the module's tblHoliday dataset, reached through
 * dmSMS. The kind buttons and the month combo each ask the module to filter the table and then
 * show the count it returns. The grid's context menu and double-click add, edit and delete
 * holidays through TFmHolidayManger and DeleteHoliday. After that the table is reopened and the
 * count refreshed. Each handler returns early while dmSMS is null, either directly or through
 * currentRow returning -1.
 */
#include "messaging/phrases/THolidayPage.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "messaging/phrases/TFmHolidayManger.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Makes a push button with the given caption and object name; the name is read as Latin-1.
QPushButton *kindButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

THolidayPage::THolidayPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HolidayPage"));
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("按月份查看："), this));
    cboHolidayMonth = new QComboBox(this);
    cboHolidayMonth->setObjectName(QStringLiteral("cboHolidayMonth"));
    // Index 0 stands for all months, so index n is month n; cboHolidayMonthCloseUp passes the
    // index unchanged.
    cboHolidayMonth->addItem(QStringLiteral("所有月份"));
    for (int month = 1; month <= 12; ++month)
        cboHolidayMonth->addItem(QStringLiteral("%1月").arg(month));
    filters->addWidget(cboHolidayMonth);
    btnAllHolidays = kindButton(QStringLiteral("全部"), "btnAllHolidays", this);
    btnNongLiHolidays = kindButton(QStringLiteral("农历节日"), "btnNongLiHolidays", this);
    btnGongLiHolidays = kindButton(QStringLiteral("公历节日"), "btnGongLiHolidays", this);
    btnXiFangHolidays = kindButton(QStringLiteral("西方节日"), "btnXiFangHolidays", this);
    for (QPushButton *button :
         {btnAllHolidays, btnNongLiHolidays, btnGongLiHolidays, btnXiFangHolidays})
        filters->addWidget(button);
    filters->addStretch();
    lblHolidayCount = new QLabel(this);
    lblHolidayCount->setObjectName(QStringLiteral("lblHolidayCount"));
    filters->addWidget(lblHolidayCount);
    layout->addLayout(filters);

    bsSkinDBGrid5 = NewGrid(QStringLiteral("bsSkinDBGrid5"), this);
    pmHoliday = new QMenu(bsSkinDBGrid5);
    pmHoliday->setObjectName(QStringLiteral("pmHoliday"));
    mnuAddHoliday = pmHoliday->addAction(QStringLiteral("增加节日"));
    mnuAddHoliday->setObjectName(QStringLiteral("mnuAddHoliday"));
    mnuModifyHoliday = pmHoliday->addAction(QStringLiteral("修改节日"));
    mnuModifyHoliday->setObjectName(QStringLiteral("mnuModifyHoliday"));
    mnuDeleteHoliday = pmHoliday->addAction(QStringLiteral("删除节日"));
    mnuDeleteHoliday->setObjectName(QStringLiteral("mnuDeleteHoliday"));
    // ActionsContextMenu shows the grid's own action list, which is why pmHoliday's actions are
    // added to the grid.
    bsSkinDBGrid5->setContextMenuPolicy(Qt::ActionsContextMenu);
    bsSkinDBGrid5->addActions(pmHoliday->actions());
    layout->addWidget(bsSkinDBGrid5, 1);

    connect(btnAllHolidays, &QPushButton::clicked, this, &THolidayPage::btnAllHolidaysClick);
    connect(btnNongLiHolidays, &QPushButton::clicked, this,
            &THolidayPage::btnNongLiHolidaysClick);
    connect(btnGongLiHolidays, &QPushButton::clicked, this,
            &THolidayPage::btnGongLiHolidaysClick);
    connect(btnXiFangHolidays, &QPushButton::clicked, this,
            &THolidayPage::btnXiFangHolidaysClick);
    // activated is emitted when the user picks an entry, even the one already shown, but not on
    // programmatic index changes.
    connect(cboHolidayMonth, &QComboBox::activated, this, &THolidayPage::cboHolidayMonthCloseUp);
    connect(mnuAddHoliday, &QAction::triggered, this, &THolidayPage::mnuAddHolidayClick);
    connect(mnuModifyHoliday, &QAction::triggered, this, &THolidayPage::mnuModifyHolidayClick);
    connect(mnuDeleteHoliday, &QAction::triggered, this, &THolidayPage::mnuDeleteHolidayClick);
    // A double-click runs the same edit as the 修改节日 menu item.
    connect(bsSkinDBGrid5, &QTableView::doubleClicked, this,
            &THolidayPage::mnuModifyHolidayClick);
}

void THolidayPage::ShowHolidays()
{
    if (!dmSMS)
        return;
    ShowGridColumns(bsSkinDBGrid5, dmSMS->tblHoliday.model(),
                    {{QStringLiteral("FeastName"), QStringLiteral("节日名称")},
                     {QStringLiteral("feastType"), QStringLiteral("节日类型")},
                     {QStringLiteral("FeastMonth"), QStringLiteral("月")},
                     {QStringLiteral("FeastDate"), QStringLiteral("日")}});
    // The count is shown only for an open dataset; otherwise the label keeps its old text.
    if (dmSMS->tblHoliday.active())
        showCount(dmSMS->tblHoliday.recordCount());
}

void THolidayPage::showCount(int count)
{
    lblHolidayCount->setText(QStringLiteral("共 %1 条记录。").arg(count));
    // Selecting row 0 (column 1) gives currentRow and the menu commands a record to act on without
    // a click.
    if (count > 0)
        bsSkinDBGrid5->setCurrentIndex(bsSkinDBGrid5->model()->index(0, 1));
}

void THolidayPage::filterByKind(const QString &kind)
{
    // The module's filter returns the number of matching rows; btnAllHolidaysClick passes an empty
    // kind.
    if (dmSMS)
        showCount(dmSMS->FilterHolidaysByType(kind));
}

void THolidayPage::btnAllHolidaysClick()
{
    filterByKind(QString());
}

void THolidayPage::btnNongLiHolidaysClick()
{
    filterByKind(QStringLiteral("阴历"));
}

void THolidayPage::btnGongLiHolidaysClick()
{
    filterByKind(QStringLiteral("阳历"));
}

void THolidayPage::btnXiFangHolidaysClick()
{
    filterByKind(QStringLiteral("西方"));
}

void THolidayPage::cboHolidayMonthCloseUp()
{
    if (dmSMS)
        showCount(dmSMS->FilterHolidaysByMonth(cboHolidayMonth->currentIndex()));
}

int THolidayPage::currentRow() const
{
    // Returns -1 when there is nothing to act on. An open, non-empty table with no valid grid
    // index falls back to row 0, so a command then acts on the first record.
    if (!dmSMS || !dmSMS->tblHoliday.active() || dmSMS->tblHoliday.recordCount() == 0)
        return -1;
    const QModelIndex current = bsSkinDBGrid5->currentIndex();
    // The grid's row number is used directly as the dataset row in every value() call below.
    return current.isValid() ? current.row() : 0;
}

void THolidayPage::reloadHolidays()
{
    // No null check is needed, because each caller has already checked dmSMS, either directly or
    // through currentRow.
    dmSMS->tblHoliday.open();
    showCount(dmSMS->tblHoliday.recordCount());
}

void THolidayPage::mnuAddHolidayClick()
{
    editHoliday(false);
}

void THolidayPage::mnuModifyHolidayClick()
{
    editHoliday(true);
}

void THolidayPage::editHoliday(bool existing)
{
    if (!dmSMS)
        return;
    // id 0 and a default row open the dialog for a new holiday.
    qint64 id = 0;
    HolidayRow row;
    if (existing) {
        const int current = currentRow();
        if (current < 0)
            return;
        TDataset &table = dmSMS->tblHoliday;
        id = table.value(current, QStringLiteral("ID")).toLongLong();
        row = {table.value(current, QStringLiteral("FeastName")).toString(),
               table.value(current, QStringLiteral("feastType")).toString(),
               table.value(current, QStringLiteral("FeastMonth")).toInt(),
               table.value(current, QStringLiteral("FeastDate")).toInt()};
    }
    TFmHolidayManger form(*dmSMS, id, row);
    // Only an accepted dialog reloads the table; Cancel leaves it as it was.
    if (vcl::ShowModal(&form) == QDialog::Accepted)
        reloadHolidays();
}

void THolidayPage::mnuDeleteHolidayClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The delete goes ahead only on an explicit Yes.
    if (vcl::MessageBox(QStringLiteral("确定要删除该节日吗？我们不建议您删除。"),
                        vcl::CaptionNotice, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    try {
        // dmSMS is non-null here, because currentRow returned a row of 0 or more.
        DeleteHoliday(*dmSMS,
                      dmSMS->tblHoliday.value(row, QStringLiteral("ID")).toLongLong());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    reloadHolidays();
}
