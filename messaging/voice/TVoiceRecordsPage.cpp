#include "messaging/voice/TVoiceRecordsPage.h"

#include "data/TDataModule1.h"
#include "data/batch_send_records.h"
#include "messaging/voice/TFyydxxj.h"
#include "platform/vcl/dialogs.h"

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
    setup.ownColumns = {{"sendconn", u"发送内容", 200}, {"sendpath", u"语音文件", 0}};
    setup.tables = &VoiceSendTables;
    setup.records = &TDataModule1::adoqryYYsendlog;
    setup.countText = QStringLiteral("共发送 %1  批语音短信。成功数：%2");
    setup.exportTitle = QStringLiteral("语音短信发送记录");
    setup.exportLog = QStringLiteral("导出语音短信发送记录。");
    return setup;
}

} // namespace

TVoiceRecordsPage::TVoiceRecordsPage(QWidget *parent)
    : TBatchRecordsPage(voiceSetup(), parent), DateTimePicker4(m_firstDay),
      DateTimePicker5(m_lastDay), bsSkinButton168(m_queryButton), bsSkinStdLabel75(m_countLabel),
      bsSkinButton184(m_detailsButton), bsSkinButton209(m_exportButton), bsSkinDBGrid18(m_grid)
{
}

void TVoiceRecordsPage::detailsClick()
{
    const int row = currentRow();
    if (row < 0 || !openDetails(row))
        return;
    TFyydxxj viewer(window());
    viewer.Memo1->setPlainText(records().value(row, QStringLiteral("sendconn")).toString());
    vcl::ShowModal(&viewer);
}
