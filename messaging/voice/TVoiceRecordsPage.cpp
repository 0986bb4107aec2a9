/*
 * Sets up the shared batch send-records page for voice sends and opens the voice viewer for
 * details. voiceSetup names the widgets, the send-log query, the two extra columns and the count
 * and export texts. The base class builds the page from this setup. This class exposes those
 * widgets under their page names and adds six command buttons.
 */
#include "messaging/voice/TVoiceRecordsPage.h"

#include "data/TDataModule1.h"
#include "data/batch_send_records.h"
#include "messaging/voice/TFyydxxj.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QPlainTextEdit>

namespace {

BatchRecordsPageSetup voiceSetup()
{
    BatchRecordsPageSetup setup;
    setup.sheet = QStringLiteral("bsSkinTabSheet34");
    setup.firstDay = QStringLiteral("DateTimePicker4");
    setup.lastDay = QStringLiteral("DateTimePicker5");
    setup.queryButton = QStringLiteral("bsSkinButton168");
    setup.countLabel = QStringLiteral("bsSkinStdLabel75");
    setup.detailsButton = QStringLiteral("bsSkinButton184");
    setup.exportButton = QStringLiteral("bsSkinButton209");
    setup.grid = QStringLiteral("bsSkinDBGrid18");
    // sendconn is shown 200 wide. sendpath, the voice file, gets width 0.
    setup.ownColumns = {{"sendconn", u"发送内容", 200}, {"sendpath", u"语音文件", 0}};
    setup.tables = &VoiceSendTables;
    setup.records = &TDataModule1::adoqryYYsendlog;
    // %1 takes the number of batches and %2 the success count.
    setup.countText = QStringLiteral("共发送 %1  批语音短信。成功数：%2");
    setup.exportTitle = QStringLiteral("语音短信发送记录");
    setup.exportLog = QStringLiteral("导出语音短信发送记录。");
    return setup;
}

} // namespace

// The base is constructed first, so its m_ widgets already exist when the const members copy their
// pointers.
TVoiceRecordsPage::TVoiceRecordsPage(QWidget *parent)
    : TBatchRecordsPage(voiceSetup(), parent), DateTimePicker4(m_firstDay),
      DateTimePicker5(m_lastDay), bsSkinButton168(m_queryButton), bsSkinStdLabel75(m_countLabel),
      bsSkinButton184(m_detailsButton),
      bsSkinButton194(vcl::button(QStringLiteral("刷新内容"), "bsSkinButton194", this)),
      bsSkinButton198(vcl::button(QStringLiteral("提取失败手机号码"), "bsSkinButton198", this)),
      bsSkinButton199(vcl::button(QStringLiteral("重新发送"), "bsSkinButton199", this)),
      bsSkinButton196(vcl::button(QStringLiteral("刷新内容"), "bsSkinButton196", this)),
      bsSkinButton207(vcl::button(QStringLiteral("提取失败手机号码"), "bsSkinButton207", this)),
      bsSkinButton208(vcl::button(QStringLiteral("重新发送"), "bsSkinButton208", this)),
      bsSkinButton209(m_exportButton), bsSkinDBGrid18(m_grid)
{
    // The six commands are handed to addCommand in this order.
    for (QPushButton *command : {bsSkinButton194, bsSkinButton198, bsSkinButton199,
                                 bsSkinButton196, bsSkinButton207, bsSkinButton208})
        addCommand(command);
}

void TVoiceRecordsPage::detailsClick()
{
    const int row = currentRow();
    // Nothing opens when there is no current row or when openDetails refuses the row.
    if (row < 0 || !openDetails(row))
        return;
    TFyydxxj viewer(window());
    // Only the sent text is set here. The viewer's own grid supplies the batches and their
    // numbers.
    viewer.Memo1->setPlainText(records().value(row, QStringLiteral("sendconn")).toString());
    vcl::ShowModal(&viewer);
}
