#include "messaging/voice/TVoiceRecordsPage.h"

#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/voice_send_records.h"
#include "messaging/voice/TFyydxxj.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Field, title and width (0: the default).
struct RecordColumn {
    const char *field;
    const char16_t *title;
    int width;
};

constexpr RecordColumn Columns[] = {
    {"SendType", u"发送类型", 60},  {"sendtime", u"发送时间", 120},
    {"phonenum", u"手机号码数量", 80}, {"sendnum", u"发送数量", 80},
    {"oknum", u"成功数量", 80},     {"wrongnum", u"失败数量", 80},
    {"dstime", u"定时时间", 60},    {"sendconn", u"发送内容", 200},
    {"sendpath", u"语音文件", 0},
};

void applyWidths(QTableView *grid)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    if (!model)
        return;
    for (const RecordColumn &column : Columns) {
        const int index = model->record().indexOf(QLatin1String(column.field));
        if (index >= 0 && column.width > 0)
            grid->setColumnWidth(index, column.width);
    }
}

QDateEdit *datePicker(const char *name, QWidget *parent)
{
    auto *picker = new QDateEdit(vcl::Today(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TVoiceRecordsPage::TVoiceRecordsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet34"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    DateTimePicker4 = datePicker("DateTimePicker4", this);
    DateTimePicker5 = datePicker("DateTimePicker5", this);
    bsSkinButton168 = new QPushButton(QStringLiteral("查询"), this);
    bsSkinButton168->setObjectName(QStringLiteral("bsSkinButton168"));
    bsSkinStdLabel75 = new QLabel(this);
    bsSkinStdLabel75->setObjectName(QStringLiteral("bsSkinStdLabel75"));
    bsSkinButton184 = new QPushButton(QStringLiteral("查看详细信息"), this);
    bsSkinButton184->setObjectName(QStringLiteral("bsSkinButton184"));
    bsSkinButton209 = new QPushButton(QStringLiteral("导出当前发送记录"), this);
    bsSkinButton209->setObjectName(QStringLiteral("bsSkinButton209"));
    bar->addWidget(new QLabel(QStringLiteral("发送时间："), this));
    bar->addWidget(DateTimePicker4);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker5);
    bar->addWidget(bsSkinButton168);
    bar->addWidget(bsSkinStdLabel75, 1);
    bar->addWidget(bsSkinButton184);
    bar->addWidget(bsSkinButton209);
    layout->addLayout(bar);
    bsSkinDBGrid18 = NewGrid(QStringLiteral("bsSkinDBGrid18"), this);
    bsSkinDBGrid18->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(bsSkinDBGrid18, 1);
    bindGrid();

    connect(bsSkinButton168, &QPushButton::clicked, this, &TVoiceRecordsPage::bsSkinButton168Click);
    connect(bsSkinButton184, &QPushButton::clicked, this, &TVoiceRecordsPage::bsSkinButton184Click);
    connect(bsSkinDBGrid18, &QTableView::doubleClicked, this,
            &TVoiceRecordsPage::bsSkinButton184Click);
    connect(bsSkinButton209, &QPushButton::clicked, this, &TVoiceRecordsPage::bsSkinButton209Click);
}

void TVoiceRecordsPage::bindGrid()
{
    if (!DataModule1 || bsSkinDBGrid18->model())
        return;
    QList<std::pair<QString, QString>> titles;
    for (const RecordColumn &column : Columns)
        titles.append({QString::fromLatin1(column.field), QString::fromUtf16(column.title)});
    QAbstractItemModel *model = DataModule1->adoqryYYsendlog.model();
    ShowGridColumns(bsSkinDBGrid18, model, titles);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(bsSkinDBGrid18); });
    applyWidths(bsSkinDBGrid18);
}

void TVoiceRecordsPage::bsSkinButton168Click()
{
    if (!DataModule1)
        return;
    bindGrid();
    try {
        const int total = OpenVoiceSendRecords(*DataModule1, DateTimePicker4->date(),
                                               DateTimePicker5->date());
        bsSkinStdLabel75->setText(QStringLiteral("共发送 %1  批语音短信。成功数：%2")
                                      .arg(DataModule1->adoqryYYsendlog.recordCount())
                                      .arg(total));
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
    }
}

void TVoiceRecordsPage::bsSkinButton184Click()
{
    if (!DataModule1 || !DataModule1->adoqryYYsendlog.active()
        || DataModule1->adoqryYYsendlog.isEmpty())
        return;
    const int row = std::max(0, bsSkinDBGrid18->currentIndex().row());
    TDataset &records = DataModule1->adoqryYYsendlog;
    try {
        OpenVoiceSendDetails(*DataModule1, records.value(row, QStringLiteral("id")).toInt());
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
        return;
    }
    TFyydxxj viewer(window());
    viewer.Memo1->setPlainText(records.value(row, QStringLiteral("sendconn")).toString());
    vcl::ShowModal(&viewer);
}

void TVoiceRecordsPage::bsSkinButton209Click()
{
    if (ExportGridToExcel(bsSkinDBGrid18, QStringLiteral("语音短信发送记录")) && dmSMS) {
        try {
            dmSMS->WriteOperationLog(QStringLiteral("导出语音短信发送记录。"));
        } catch (const DatabaseError &) {
        }
    }
}
