/*
 * Builds the send-log page of the SMS tab with two sheets. The log sheet searches qrySendLog by
 * date span and content, opens detail windows, resends a batch and exports. The statistics sheet
 * draws one year's monthly totals as bars. Every command goes through the global dmSMS and does
 * nothing when it is null. shareCommands lets buttons elsewhere run the refresh, failed-numbers
 * and resend commands after a rights check.
 */
#include "messaging/send_records/TSendLogPage.h"

#include "core/main_window_services.h"
#include "core/rights.h"
#include "data/TdmSMS.h"
#include "platform/vcl/data_grid.h"
#include "messaging/send_records/TFmSendDetail.h"
#include "messaging/send_records/send_log_chart.h"
#include "messaging/send_records/send_record_exports.h"
#include "messaging/send_records/send_record_grid.h"
#include "messaging/send_records/send_record_resend.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"
#include "platform/vcl/widget_picture.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

// The first year the year box offers.
constexpr int FirstChartYear = 2013;

// Creates the date boxes of the log sheet with a yyyy-MM-dd display and a calendar popup.
QDateEdit *newDateEdit(const char *name, const QDate &date, QWidget *parent)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TSendLogPage::TSendLogPage(TSmsTab &tab, QWidget *parent) : QWidget(parent), m_tab(tab)
{
    setObjectName(QStringLiteral("p2"));
    pcSendStat = new QTabWidget(this);
    pcSendStat->setObjectName(QStringLiteral("pcSendStat"));
    // Each builder returns an unparented sheet, and addTab reparents it into pcSendStat.
    pcSendStat->addTab(buildLogSheet(), QStringLiteral("发送记录"));
    pcSendStat->addTab(buildStatisticsSheet(), QStringLiteral("发送统计"));
    pcSendStat->setCurrentIndex(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcSendStat);
}

QWidget *TSendLogPage::buildLogSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("SendLogSheet"));
    const QDate today = vcl::Today();
    // The default span is the current month. Example: on 15 March it runs from 1 March to 31
    // March, the first of next month minus one day; addMonths carries December into January.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    dateSendLogBegin = newDateEdit("dateSendLogBegin", firstOfMonth, sheet);
    dateSendLogEnd = newDateEdit("dateSendLogEnd", firstOfMonth.addMonths(1).addDays(-1), sheet);
    edtUserName = new QLineEdit(sheet);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    btnSearchSendLog = vcl::button(QStringLiteral("查询"), "btnSearchSendLog", sheet);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("日期"), sheet));
    search->addWidget(dateSendLogBegin);
    search->addWidget(new QLabel(QStringLiteral("-"), sheet));
    search->addWidget(dateSendLogEnd);
    search->addWidget(new QLabel(QStringLiteral("内容"), sheet));
    search->addWidget(edtUserName, 1);
    search->addWidget(btnSearchSendLog);

    dbGridSendLog = NewGrid(QStringLiteral("dbGridSendLog"), sheet);
    AllowSelectingManyRows(*dbGridSendLog);
    // Without dmSMS at build time, the grid gets no model or columns.
    if (dmSMS)
        ShowRecordColumns(dbGridSendLog, dmSMS->qrySendLog.model(),
                          {{QStringLiteral("sendtime"), QStringLiteral("发送时间"), 120},
                           {QStringLiteral("phonenum"), QStringLiteral("手机号码数量"), 80},
                           {QStringLiteral("sendnum"), QStringLiteral("发送数量"), 80},
                           {QStringLiteral("oknum"), QStringLiteral("成功数量"), 80},
                           {QStringLiteral("wrongnum"), QStringLiteral("失败数量"), 80},
                           {QStringLiteral("sendconn"), QStringLiteral("发送内容"), 300}});
    bsSkinStdLabel29 = new QLabel(sheet);
    bsSkinStdLabel29->setObjectName(QStringLiteral("bsSkinStdLabel29"));

    btnViewSendDetail = vcl::button(QStringLiteral("查看详细信息"), "btnViewSendDetail", sheet);
    bsSkinButton34 = vcl::button(QStringLiteral("刷新内容"), "bsSkinButton34", sheet);
    bsSkinButton36 = vcl::button(QStringLiteral("提取失败手机号码"), "bsSkinButton36", sheet);
    bsSkinButton53 = vcl::button(QStringLiteral("重新发送"), "bsSkinButton53", sheet);
    bsSkinButton106 = vcl::button(QStringLiteral("导出当前发送记录"), "bsSkinButton106", sheet);
    bsSkinButton19 = vcl::button(QStringLiteral("删除记录"), "bsSkinButton19", sheet);
    bsSkinButton35 = vcl::button(QStringLiteral("清空内容"), "bsSkinButton35", sheet);
    auto *commands = new QHBoxLayout;
    // The status label takes the stretch, which keeps the buttons at the right.
    commands->addWidget(bsSkinStdLabel29, 1);
    for (QPushButton *button : {btnViewSendDetail, bsSkinButton34, bsSkinButton36, bsSkinButton53,
                                bsSkinButton106, bsSkinButton19, bsSkinButton35})
        commands->addWidget(button);
    // Kept without a command.
    for (QPushButton *button : {bsSkinButton19, bsSkinButton35}) {
        button->setVisible(false);
        button->setEnabled(false);
    }

    auto *layout = new QVBoxLayout(sheet);
    layout->addLayout(search);
    layout->addWidget(dbGridSendLog, 1);
    layout->addLayout(commands);

    connect(btnSearchSendLog, &QPushButton::clicked, this, &TSendLogPage::btnSearchSendLogClick);
    connect(bsSkinButton34, &QPushButton::clicked, this, &TSendLogPage::bsSkinButton34Click);
    connect(btnViewSendDetail, &QPushButton::clicked, this,
            &TSendLogPage::btnViewSendDetailClick);
    connect(dbGridSendLog, &QTableView::doubleClicked, this,
            &TSendLogPage::btnViewSendDetailClick);
    connect(bsSkinButton36, &QPushButton::clicked, this, &TSendLogPage::bsSkinButton36Click);
    connect(bsSkinButton53, &QPushButton::clicked, this, &TSendLogPage::bsSkinButton53Click);
    connect(bsSkinButton106, &QPushButton::clicked, this, &TSendLogPage::bsSkinButton106Click);
    return sheet;
}

QWidget *TSendLogPage::buildStatisticsSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("SendStatisticsSheet"));
    cboSendLogByYear = new QComboBox(sheet);
    cboSendLogByYear->setObjectName(QStringLiteral("cboSendLogByYear"));
    const int thisYear = vcl::Today().year();
    // The list runs from 2013 to the later of this year and 2013, so it always holds at least one
    // year. Example: in 2016 it offers 2013 to 2016 with 2016 selected. If this year is not in the
    // list, the first item stays selected.
    for (int year = FirstChartYear; year <= std::max(thisYear, FirstChartYear); ++year)
        cboSendLogByYear->addItem(QString::number(year));
    cboSendLogByYear->setCurrentText(QString::number(thisYear));
    bsSkinButton29 = vcl::button(QStringLiteral("刷新"), "bsSkinButton29", sheet);
    bsSkinComboBox3 = new QComboBox(sheet);
    bsSkinComboBox3->setObjectName(QStringLiteral("bsSkinComboBox3"));
    bsSkinComboBox3->addItems({QStringLiteral("柱状图"), QStringLiteral("饼图")});
    // The chart-type box is disabled; its change handler redraws the same monthly bars.
    bsSkinComboBox3->setEnabled(false);
    bsSkinButton108 = vcl::button(QStringLiteral("保存统计"), "bsSkinButton108", sheet);
    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("年份选择"), sheet));
    choices->addWidget(cboSendLogByYear);
    choices->addWidget(bsSkinButton29);
    choices->addWidget(bsSkinComboBox3);
    choices->addWidget(bsSkinButton108);
    choices->addStretch();

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("短信发送统计"));
    Chart1 = new QChartView(chart, sheet);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);

    auto *layout = new QVBoxLayout(sheet);
    layout->addLayout(choices);
    layout->addWidget(Chart1, 1);

    // Connected after the first selection, as a user's change only.
    connect(cboSendLogByYear, &QComboBox::currentIndexChanged, this,
            &TSendLogPage::cboSendLogByYearChange);
    connect(bsSkinComboBox3, &QComboBox::currentIndexChanged, this,
            &TSendLogPage::bsSkinComboBox3Change);
    connect(bsSkinButton29, &QPushButton::clicked, this, &TSendLogPage::bsSkinButton29Click);
    connect(bsSkinButton108, &QPushButton::clicked, this, &TSendLogPage::bsSkinButton108Click);
    return sheet;
}

QChart *TSendLogPage::chart() const
{
    // The view owns the chart created in buildStatisticsSheet.
    return Chart1->chart();
}

void TSendLogPage::btnSearchSendLogClick()
{
    if (!dmSMS)
        return;
    // The content box's text is passed as the search text, together with both dates.
    dmSMS->SearchSendLogs(edtUserName->text(), dateSendLogBegin->date(), dateSendLogEnd->date());
    const int batches = dmSMS->qrySendLog.recordCount();
    // sendnum is summed over all rows in a 64-bit total. Example: batches of 100, 250 and 50 give
    // "发送 3 批,共发送 400 条信息。".
    qint64 parts = 0;
    for (int row = 0; row < batches; ++row)
        parts += dmSMS->qrySendLog.value(row, QStringLiteral("sendnum")).toLongLong();
    bsSkinStdLabel29->setText(
        QStringLiteral("发送 %1 批,共发送 %2 条信息。").arg(batches).arg(parts));
}

void TSendLogPage::bsSkinButton34Click()
{
    // Refresh reruns the search with whatever the boxes hold now.
    btnSearchSendLogClick();
}

void TSendLogPage::showDetails(bool failedNumbers)
{
    // CurrentRecordRow gives -1 when no row is current, and then nothing opens.
    const int row = CurrentRecordRow(dbGridSendLog);
    if (!dmSMS || row < 0)
        return;
    const SendRecordHeader header = SendRecordHeaderAt(dmSMS->qrySendLog, row);
    // The form lives on the stack, parented to the window, and is destroyed when ShowModal
    // returns.
    TFmSendDetail form(*dmSMS, window());
    if (failedNumbers) {
        // The failed view opens only the failed numbers and lets the form resend through the tab's
        // send page.
        dmSMS->OpenFailedNumbers(header.id);
        form.allowResend(m_tab.sendPage);
    } else {
        dmSMS->OpenSendDetails(header.id, 1);
    }
    // setRecord runs after the dataset is open and before the form is shown, so RecordId is set
    // for the number search.
    form.setRecord(header);
    vcl::ShowModal(&form);
}

void TSendLogPage::btnViewSendDetailClick()
{
    showDetails(false);
}

void TSendLogPage::bsSkinButton36Click()
{
    showDetails(true);
}

void TSendLogPage::bsSkinButton53Click()
{
    const int row = CurrentRecordRow(dbGridSendLog);
    // Resend works on a single batch: with more than one row selected it returns without asking.
    if (!dmSMS || row < 0 || SelectedRecordCount(dbGridSendLog) > 1)
        return;
    if (vcl::MessageBox(QStringLiteral("确认要重新发送这批记录吗？"), vcl::CaptionQuestion,
                        vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    const SendRecordHeader header = SendRecordHeaderAt(dmSMS->qrySendLog, row);
    // The numbers come from SendLogNumbers for the batch id, not from the grid.
    ResendSendLog(m_tab, header, dmSMS->SendLogNumbers(header.id));
}

void TSendLogPage::shareCommands(QPushButton *refresh, QPushButton *failedNumbers,
                                 QPushButton *resend)
{
    // A null button is skipped. Each shared button runs its command only when no CheckRight
    // service is set, or when that service grants QuerySendRecords. A member pointer lets all
    // three commands share one wrapper.
    const auto share = [this](QPushButton *button, void (TSendLogPage::*command)()) {
        if (!button)
            return;
        connect(button, &QPushButton::clicked, this, [this, command] {
            const auto &checkRight = Services().CheckRight;
            if (!checkRight || checkRight(Right::QuerySendRecords, SendRecordsRefusal))
                (this->*command)();
        });
    };
    share(refresh, &TSendLogPage::bsSkinButton34Click);
    share(failedNumbers, &TSendLogPage::bsSkinButton36Click);
    share(resend, &TSendLogPage::bsSkinButton53Click);
}

void TSendLogPage::bsSkinButton106Click()
{
    if (dmSMS)
        ExportSendLogToExcel(dmSMS->qrySendLog);
}

void TSendLogPage::ShowSendLogChart()
{
    if (!dmSMS)
        return;
    bool isYear = false;
    // Year text that is not a number falls back to the current year.
    int year = cboSendLogByYear->currentText().toInt(&isYear);
    if (!isYear)
        year = vcl::Today().year();
    MonthlyTotals counts;
    // GetMonthlySmsCounts fills the totals for the year, and DrawMonthlyBars then redraws the
    // chart from them.
    dmSMS->GetMonthlySmsCounts(year, counts);
    DrawMonthlyBars(*chart(), counts);
}

void TSendLogPage::cboSendLogByYearChange()
{
    ShowSendLogChart();
}

void TSendLogPage::bsSkinComboBox3Change()
{
    ShowSendLogChart();
}

void TSendLogPage::bsSkinButton29Click()
{
    // Only the refresh button catches standard exceptions here; it logs them with qWarning instead
    // of showing them.
    try {
        ShowSendLogChart();
    } catch (const std::exception &error) {
        qWarning().noquote() << "ShowSendLogChart" << error.what();
    }
}

void TSendLogPage::bsSkinButton108Click()
{
    // Saves a picture of the chart view, passing the chart's title text.
    vcl::SaveWidgetPictureAs(*Chart1, QStringLiteral("短信发送统计"));
}
