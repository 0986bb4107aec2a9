/*
 * Provides the shared batch-send records page, which each kind configures through a
 * BatchRecordsPageSetup. The page offers a date span and query, details and export commands over a
 * grid bound to one DataModule1 dataset chosen by a member pointer. The grid binds at most once,
 * and binding is retried on query when DataModule1 was missing at construction. Column widths are
 * reapplied after each model reset. Subclasses supply detailsClick, built on currentRow and
 * openDetails, and may add commands before the export.
 */
#include "messaging/send_records/TBatchRecordsPage.h"

#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/batch_send_records.h"
#include "data/database_error.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

using vcl::button;

// Columns every kind shows, placed before the kind's ownColumns; widths are in pixels.
const BatchRecordsPageSetup::Column SharedColumns[] = {
    {"SendType", u"发送类型", 60},  {"sendtime", u"发送时间", 120},
    {"phonenum", u"手机号码数量", 80}, {"sendnum", u"发送数量", 80},
    {"oknum", u"成功数量", 80},     {"wrongnum", u"失败数量", 80},
    {"dstime", u"定时时间", 60},
};

// Each picker starts at today, so a first query without changes covers today only.
QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(vcl::Today(), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TBatchRecordsPage::TBatchRecordsPage(BatchRecordsPageSetup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup))
{
    // Shared columns come first and the kind's own after; bindGrid passes the titles in this
    // order.
    for (const BatchRecordsPageSetup::Column &column : SharedColumns)
        m_columns.append(column);
    m_columns.append(m_setup.ownColumns);
    setObjectName(m_setup.sheet);
    auto *layout = new QVBoxLayout(this);
    m_bar = new QHBoxLayout;
    m_firstDay = datePicker(m_setup.firstDay, this);
    m_lastDay = datePicker(m_setup.lastDay, this);
    m_queryButton = button(QStringLiteral("查询"), m_setup.queryButton, this);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(m_setup.countLabel);
    // The count has a line of its own under the commands, kept before the first query too, so
    // that it reads whole. It does not wrap: the commands above are wider than any count, and a
    // wrapping label would make the page's scroll area take the page's preferred height for
    // its width as its least one, a page scroll bar after each query.
    m_countLabel->setMinimumHeight(m_countLabel->fontMetrics().height());
    m_detailsButton = button(QStringLiteral("查看详细信息"), m_setup.detailsButton, this);
    m_exportButton = button(QStringLiteral("导出当前发送记录"), m_setup.exportButton, this);
    m_bar->addWidget(new QLabel(QStringLiteral("发送时间："), this));
    m_bar->addWidget(m_firstDay);
    m_bar->addWidget(new QLabel(QStringLiteral("至"), this));
    m_bar->addWidget(m_lastDay);
    m_bar->addWidget(m_queryButton);
    m_bar->addStretch(1);
    m_bar->addWidget(m_detailsButton);
    m_bar->addWidget(m_exportButton);
    layout->addLayout(m_bar);
    layout->addWidget(m_countLabel);
    m_grid = NewGrid(m_setup.grid, this);
    AllowSelectingManyRows(*m_grid);
    layout->addWidget(m_grid, 1);
    // If DataModule1 does not exist yet, this returns without a model, and queryClick binds later.
    bindGrid();

    connect(m_queryButton, &QPushButton::clicked, this, &TBatchRecordsPage::queryClick);
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { detailsClick(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { detailsClick(); });
    connect(m_exportButton, &QPushButton::clicked, this, &TBatchRecordsPage::exportClick);
}

void TBatchRecordsPage::addCommand(QPushButton *command)
{
    // Inserting at the export button's index places the command just before it, after the details
    // button and after any command added earlier.
    m_bar->insertWidget(m_bar->indexOf(m_exportButton), command);
}

TDataset &TBatchRecordsPage::records() const
{
    // Needs DataModule1 to exist; the callers check it first.
    return DataModule1->*m_setup.records;
}

void TBatchRecordsPage::bindGrid()
{
    // A grid that already has a model is bound; binding again would add a second modelReset
    // connection.
    if (!DataModule1 || m_grid->model())
        return;
    QList<std::pair<QString, QString>> titles;
    for (const BatchRecordsPageSetup::Column &column : m_columns)
        titles.append({QString::fromLatin1(column.field), QString::fromUtf16(column.title)});
    QAbstractItemModel *model = records().model();
    ShowGridColumns(m_grid, model, titles);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    applyWidths();
}

void TBatchRecordsPage::applyWidths()
{
    // Widths are found by field name in the query's current record, because the column order is
    // only known after a query. A field missing from the result, or a width of 0, leaves that
    // column as it is.
    auto *model = qobject_cast<QSqlQueryModel *>(m_grid->model());
    if (!model)
        return;
    for (const BatchRecordsPageSetup::Column &column : m_columns) {
        const int index = model->record().indexOf(QLatin1String(column.field));
        if (index >= 0 && column.width > 0)
            m_grid->setColumnWidth(index, column.width);
    }
}

int TBatchRecordsPage::currentRow() const
{
    if (!DataModule1 || !records().active() || records().isEmpty())
        return -1;
    // With no current index, row() is -1 and the first row is used, so a non-empty grid always
    // yields a row. Example: 5 rows with nothing clicked gives 0.
    return std::max(0, m_grid->currentIndex().row());
}

void TBatchRecordsPage::queryClick()
{
    if (!DataModule1)
        return;
    bindGrid();
    try {
        // The label fills %1 with the rows found and %2 with the total that OpenBatchSendRecords
        // returns.
        const int total = OpenBatchSendRecords(records(), *m_setup.tables, m_firstDay->date(),
                                               m_lastDay->date());
        m_countLabel->setText(m_setup.countText.arg(records().recordCount()).arg(total));
    } catch (const DatabaseError &error) {
        // On failure the count label keeps the text of the last successful query.
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
    }
}

bool TBatchRecordsPage::openDetails(int row)
{
    try {
        // The batches always go into adoqryYYXJsendlog, whatever the kind; row must be a valid row
        // of records.
        OpenBatchSendDetails(DataModule1->adoqryYYXJsendlog, *m_setup.tables,
                             records().value(row, QStringLiteral("id")).toInt());
        return true;
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
        return false;
    }
}

void TBatchRecordsPage::exportClick()
{
    // The log line is written only after a successful export. A database error while writing it is
    // swallowed, so the export itself still stands.
    if (ExportGridToExcel(m_grid, m_setup.exportTitle) && dmSMS) {
        try {
            dmSMS->WriteOperationLog(m_setup.exportLog);
        } catch (const DatabaseError &) {
        }
    }
}
