/*
 * Builds the received-messages page: a multi-select grid over the data module's qryRcvMsgs model,
 * plus receive and export buttons. The main window's timer drives fetching. The receive button
 * only starts the timer. Each timeout stops it, fetches once, and restarts it only when automatic
 * receiving is checked. GetMessages hands the work to FetchReceivedMessages, then reports new rows
 * with a toast and reopens the query.
 */
#include "messaging/received/TReceivedPage.h"

#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "messaging/TWsReqObject.h"
#include "messaging/received/received_inbox.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/row_number_delegate.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Lower bound for the automatic interval; smaller spin-box values are raised to it.
constexpr int MinimumIntervalMinutes = 5;

struct GridColumn {
    const char16_t *title;
    int width;
};

// Row number, MsgType, Mobile, ReceiveTime, MsgBody; 0 keeps the default width.
constexpr GridColumn Columns[] = {
    {u"序号", 0}, {u"类型", 100}, {u"回复手机号码", 120}, {u"回复时间", 120}, {u"回复内容", 0},
};
// Model columns at or beyond this count are hidden by showColumns.
constexpr int ColumnCount = static_cast<int>(std::size(Columns));

} // namespace

TReceivedPage::TReceivedPage(QTimer *tmrRcvMsg, QCheckBox *chkAutoRcvMsg,
                             QSpinBox *edtRcvMsgInterval, QWidget *parent)
    : QWidget(parent),
      m_tmrRcvMsg(tmrRcvMsg),
      m_chkAutoRcvMsg(chkAutoRcvMsg),
      m_edtRcvMsgInterval(edtRcvMsgInterval)
{
    setObjectName(QStringLiteral("ReceivedPage"));
    bsSkinDBGrid19 = NewGrid(QStringLiteral("bsSkinDBGrid19"), this);
    AllowSelectingManyRows(*bsSkinDBGrid19);
    // Column 0 shows row numbers drawn by RowNumberDelegate.
    bsSkinDBGrid19->setItemDelegateForColumn(0, new RowNumberDelegate(bsSkinDBGrid19));
    bsSkinButton116 = new QPushButton(QStringLiteral("接收回复短信"), this);
    bsSkinButton116->setObjectName(QStringLiteral("bsSkinButton116"));
    bsSkinButton117 = new QPushButton(QStringLiteral("导出回复信息"), this);
    bsSkinButton117->setObjectName(QStringLiteral("bsSkinButton117"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(bsSkinButton116);
    bar->addWidget(bsSkinButton117);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(bsSkinDBGrid19, 1);

    // Without the data module, the grid has no model and showColumns is never connected.
    if (dmSMS) {
        QAbstractItemModel *model = dmSMS->qryRcvMsgs.model();
        bsSkinDBGrid19->setModel(model);
        // After each model reset, the titles, visibility and widths are applied again.
        connect(model, &QAbstractItemModel::modelReset, this, &TReceivedPage::showColumns);
        showColumns();
        FitGridColumns(*bsSkinDBGrid19);
    }
    connect(bsSkinButton116, &QPushButton::clicked, this, &TReceivedPage::bsSkinButton116Click);
    connect(bsSkinButton117, &QPushButton::clicked, this, &TReceivedPage::bsSkinButton117Click);
    connect(m_tmrRcvMsg, &QTimer::timeout, this, &TReceivedPage::tmrRcvMsgTimer);
}

void TReceivedPage::showColumns()
{
    QAbstractItemModel *model = bsSkinDBGrid19->model();
    QHeaderView *header = bsSkinDBGrid19->horizontalHeader();
    // Example: a model with 7 columns shows columns 0 to 4 with the titles above and hides columns
    // 5 and 6.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (column >= ColumnCount) {
            bsSkinDBGrid19->setColumnHidden(column, true);
            continue;
        }
        model->setHeaderData(column, Qt::Horizontal, QString::fromUtf16(Columns[column].title));
        bsSkinDBGrid19->setColumnHidden(column, false);
        // A width of 0 in Columns means the header's default section size.
        header->resizeSection(column, Columns[column].width > 0 ? Columns[column].width
                                                                : header->defaultSectionSize());
    }
}

void TReceivedPage::tmrRcvMsgTimer()
{
    // A writer's transaction is open: the fetch waits for the next tick.
    if (dmSMS && dmSMS->connClient.inTransaction())
        return;
    QString text;
    // Stopped first. With automatic receiving off, the timer stays stopped, so a start from the
    // receive button leads to exactly one fetch.
    m_tmrRcvMsg->stop();
    if (!m_chkAutoRcvMsg->isChecked()) {
        GetMessages(false, false, text);
        return;
    }
    // Example: an interval of 3 becomes 5, is written back to the spin box, and the timer then
    // runs every 300000 ms.
    const int minutes = std::max(MinimumIntervalMinutes, m_edtRcvMsgInterval->value());
    m_edtRcvMsgInterval->setValue(minutes);
    m_tmrRcvMsg->setInterval(minutes * 60 * 1000);
    GetMessages(false, false, text);
    // Restarted only after the fetch, so the next tick is counted from the fetch's end.
    m_tmrRcvMsg->start();
}

void TReceivedPage::GetMessages(bool ShowEmpty, bool ShowError, QString &Text)
{
    // With no data module or no gateway object, nothing is fetched.
    if (!dmSMS || !WsReqObject)
        return;
    int count = 0;
    try {
        count = FetchReceivedMessages(*WsReqObject, *dmSMS, ReceivedPendingFile(), ShowEmpty,
                                      ShowError, Text);
    } catch (const std::exception &error) {
        qWarning().noquote() << "GetMessages" << error.what();
        return;
    }
    // When nothing was stored, the grid keeps its current rows.
    if (count <= 0)
        return;
    Services().ShowToast(QStringLiteral("有新信息"),
                         QStringLiteral("共接收到 %1 条新信息。").arg(count), 1);
    // Reopening shows the new rows; a failure here is only logged, because the rows are already
    // stored.
    try {
        dmSMS->OpenReceivedMessages();
    } catch (const std::exception &error) {
        qWarning().noquote() << "GetMessages" << error.what();
    }
}

void TReceivedPage::bsSkinButton116Click()
{
    // Only starts the timer; the fetch happens at the next timeout through tmrRcvMsgTimer.
    m_tmrRcvMsg->start();
}

void TReceivedPage::bsSkinButton117Click()
{
    // The export leaves out the row-number column. The log entry is written only after a
    // successful export, and only when the data module exists.
    if (ExportGridToExcelSkipFirstColumn(bsSkinDBGrid19, QStringLiteral("回复信息导出")) && dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("回复信息导出。"));
}
