/*
 * Builds the scheduled-send page: a grid over dmSMS->qrydssend showing six chosen columns, and a
 * row of buttons wired to the page's handlers. Viewing details and extracting failed numbers both
 * go through showDetails, which reads the header of the current row, has dmSMS open that scheduled
 * send's details in the given mode and shows a modal details window. Only the failed-numbers mode
 * lets that window resend through the tab's send page. The resend button reads the same header
 * and, after the operator confirms, passes it with the send's numbers to ResendTimedSend.
 */
#include "messaging/send_records/TTimedSendPage.h"

#include "data/TdmSMS.h"
#include "platform/vcl/data_grid.h"
#include "messaging/send_records/TFmDssendDetail.h"
#include "messaging/send_records/send_record_grid.h"
#include "messaging/send_records/send_record_resend.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TTimedSendPage::TTimedSendPage(TSmsTab &tab, QWidget *parent) : QWidget(parent), m_tab(tab)
{
    setObjectName(QStringLiteral("P5"));
    dbGridDsSend = NewGrid(QStringLiteral("dbGridDsSend"), this);
    // Many rows may be selected, but the resend refuses to act when more than one is.
    AllowSelectingManyRows(*dbGridDsSend);
    // Without dmSMS the grid is left with no chosen columns.
    if (dmSMS)
        ShowRecordColumns(dbGridDsSend, dmSMS->qrydssend.model(),
                          {{QStringLiteral("dstime"), QStringLiteral("设定时间"), 100},
                           {QStringLiteral("phonenum"), QStringLiteral("号码数量"), 60},
                           {QStringLiteral("sendnum"), QStringLiteral("发送数量"), 60},
                           {QStringLiteral("oknum"), QStringLiteral("成功数量"), 60},
                           {QStringLiteral("wrongnum"), QStringLiteral("错误数量"), 60},
                           {QStringLiteral("sendconn"), QStringLiteral("发送内容"), 400}});

    const auto button = [this](const QString &caption, const char *name) {
        auto *created = new QPushButton(caption, this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    btnTimingTaskView = button(QStringLiteral("查看详细信息"), "btnTimingTaskView");
    bsSkinButton51 = button(QStringLiteral("刷新内容"), "bsSkinButton51");
    bsSkinButton52 = button(QStringLiteral("提取发送失败号码"), "bsSkinButton52");
    bsSkinButton56 = button(QStringLiteral("重新发送"), "bsSkinButton56");
    btnClearDsSend = button(QStringLiteral("清空内容"), "btnClearDsSend");
    btnDeleteDsSend = button(QStringLiteral("删除记录"), "btnDeleteDsSend");
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    // After the stretch, so the buttons sit at the right in this order.
    for (QPushButton *command : {btnTimingTaskView, bsSkinButton51, bsSkinButton52,
                                 bsSkinButton56, btnClearDsSend, btnDeleteDsSend})
        commands->addWidget(command);
    // Kept without a command.
    for (QPushButton *command : {btnClearDsSend, btnDeleteDsSend}) {
        command->setVisible(false);
        command->setEnabled(false);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbGridDsSend, 1);
    layout->addLayout(commands);

    connect(btnTimingTaskView, &QPushButton::clicked, this,
            &TTimedSendPage::btnTimingTaskViewClick);
    // A double-click opens the same all-rows details as the button.
    connect(dbGridDsSend, &QTableView::doubleClicked, this,
            &TTimedSendPage::btnTimingTaskViewClick);
    connect(bsSkinButton51, &QPushButton::clicked, this, &TTimedSendPage::bsSkinButton51Click);
    connect(bsSkinButton52, &QPushButton::clicked, this, &TTimedSendPage::bsSkinButton52Click);
    connect(bsSkinButton56, &QPushButton::clicked, this, &TTimedSendPage::bsSkinButton56Click);
}

void TTimedSendPage::showDetails(int mode)
{
    // With rows but no current index this is row 0, so the details open on the first scheduled
    // send.
    const int row = CurrentRecordRow(dbGridDsSend);
    if (!dmSMS || row < 0)
        return;
    const SendRecordHeader header = SendRecordHeaderAt(dmSMS->qrydssend, row);
    // A local form shown modally, so it lives only until the operator closes it.
    TFmDssendDetail form(*dmSMS, window());
    dmSMS->OpenTimedSendDetails(header.id, mode);
    form.setRecord(header);
    // Only the failed-numbers window gets the tab's send page to resend through.
    if (mode == -1)
        form.allowResend(m_tab.sendPage);
    vcl::ShowModal(&form);
}

void TTimedSendPage::btnTimingTaskViewClick()
{
    showDetails(0);
}

void TTimedSendPage::bsSkinButton51Click()
{
    // A query that was never given SQL stays closed instead of being opened empty.
    if (dmSMS && !dmSMS->qrydssend.sql().isEmpty())
        dmSMS->qrydssend.open();
}

void TTimedSendPage::bsSkinButton52Click()
{
    showDetails(-1);
}

void TTimedSendPage::bsSkinButton56Click()
{
    const int row = CurrentRecordRow(dbGridDsSend);
    // One row only: an empty grid or a selection of two or more rows returns without a message.
    if (!dmSMS || row < 0 || SelectedRecordCount(dbGridDsSend) > 1)
        return;
    if (vcl::MessageBox(QStringLiteral("确认要重新发送这批记录吗？"), vcl::CaptionQuestion,
                        vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    const SendRecordHeader header = SendRecordHeaderAt(dmSMS->qrydssend, row);
    // The numbers come from dmSMS by the scheduled send's id, not from the grid.
    ResendTimedSend(m_tab, header, dmSMS->TimedSendNumbers(header.id));
}
