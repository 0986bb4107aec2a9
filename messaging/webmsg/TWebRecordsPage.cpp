#include "messaging/webmsg/TWebRecordsPage.h"

#include "data/TDataModule1.h"
#include "data/batch_send_records.h"
#include "messaging/webmsg/TFwxshow.h"
#include "messaging/webmsg/TWebMessagePage.h"
#include "messaging/voice/TFyydxxj.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

BatchRecordsPageSetup webMessageSetup()
{
    BatchRecordsPageSetup setup;
    setup.sheet = QStringLiteral("bsSkinTabSheet36");
    setup.firstDay = QStringLiteral("DateTimePicker8");
    setup.lastDay = QStringLiteral("DateTimePicker9");
    setup.queryButton = QStringLiteral("bsSkinButton205");
    setup.countLabel = QStringLiteral("bsSkinStdLabel76");
    setup.detailsButton = QStringLiteral("bsSkinButton211");
    setup.exportButton = QStringLiteral("bsSkinButton216");
    setup.grid = QStringLiteral("bsSkinDBGrid25");
    setup.ownColumns = {{"sendtit", u"标题", 200}, {"sendconn", u"发送内容", 0}};
    setup.tables = &WebMessageSendTables;
    setup.records = &TDataModule1::adoqryWXsendlog;
    setup.countText = QStringLiteral("共发送 %1  批网信。成功数：%2");
    setup.exportTitle = QStringLiteral("网信发送记录");
    setup.exportLog = QStringLiteral("导出网信发送记录。");
    return setup;
}

} // namespace

TWebRecordsPage::TWebRecordsPage(QWidget *parent)
    : TBatchRecordsPage(webMessageSetup(), parent), DateTimePicker8(m_firstDay),
      DateTimePicker9(m_lastDay), bsSkinButton205(m_queryButton), bsSkinStdLabel76(m_countLabel),
      bsSkinButton211(m_detailsButton),
      bsSkinButton212(vcl::button(QStringLiteral("刷新内容"), "bsSkinButton212", this)),
      bsSkinButton214(vcl::button(QStringLiteral("提取失败手机号码"), "bsSkinButton214", this)),
      bsSkinButton215(vcl::button(QStringLiteral("重新发送"), "bsSkinButton215", this)),
      bsSkinButton216(m_exportButton), bsSkinDBGrid25(m_grid)
{
    for (QPushButton *command : {bsSkinButton212, bsSkinButton214, bsSkinButton215})
        addCommand(command);
    connect(bsSkinButton215, &QPushButton::clicked, this, &TWebRecordsPage::bsSkinButton215Click);
}

void TWebRecordsPage::detailsClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const std::optional<QString> html =
        DecodeStoredWebPage(records().value(row, QStringLiteral("sendconn")).toString());
    if (!html)
        return;
    if (!openDetails(row))
        return;
    TFyydxxj viewer(window());
    viewer.setWindowTitle(QStringLiteral("网信查看"));
    viewer.Memo1->setPlainText(*html);
    viewer.bsSkinXFormButton1->setVisible(true);
    // TFyydxxj.bsSkinXFormButton1Click: the page of the viewer's Memo1.
    connect(viewer.bsSkinXFormButton1, &QPushButton::clicked, &viewer,
            [&viewer] { TFwxshow::Show(viewer.Memo1->toPlainText(), &viewer); });
    vcl::ShowModal(&viewer);
}

void TWebRecordsPage::bsSkinButton215Click()
{
    const int row = currentRow();
    if (row < 0 || bsSkinDBGrid25->selectionModel()->selectedRows().size() > 1)
        return;
    if (vcl::MessageBox(QStringLiteral("确认要重新发送这批记录吗？"), QStringLiteral("询问"),
                        vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    const std::optional<QString> html =
        DecodeStoredWebPage(records().value(row, QStringLiteral("sendconn")).toString());
    if (!html)
        return;
    const QString title = records().value(row, QStringLiteral("sendtit")).toString();
    if (!openDetails(row))
        return;
    QStringList entries;
    TDataset &details = DataModule1->adoqryYYXJsendlog;
    for (int detail = 0; detail < details.recordCount(); ++detail) {
        // Each stored number is an entry of its own: the send batches, counts, filters and
        // removes list entries, so a batch's joined numbers would make one request of up to
        // 600 batches and count a whole batch as one number.
        const QStringList numbers = details.value(detail, QStringLiteral("PhoneS"))
                                        .toString()
                                        .split(u',', Qt::SkipEmptyParts);
        for (const QString &number : numbers)
            entries << number.trimmed();
    }
    if (resendTo)
        resendTo(title, *html, entries);
}
