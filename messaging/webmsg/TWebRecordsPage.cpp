#include "messaging/webmsg/TWebRecordsPage.h"

#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/web_message_records.h"
#include "messaging/voice/TFyydxxj.h"
#include "messaging/webmsg/TFwxshow.h"
#include "messaging/webmsg/TWebMessagePage.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct RecordColumn {
    const char *field;
    const char16_t *title;
    int width;
};

constexpr RecordColumn Columns[] = {
    {"SendType", u"发送类型", 60},  {"sendtime", u"发送时间", 120},
    {"phonenum", u"手机号码数量", 80}, {"sendnum", u"发送数量", 80},
    {"oknum", u"成功数量", 80},     {"wrongnum", u"失败数量", 80},
    {"dstime", u"定时时间", 60},    {"sendtit", u"标题", 200},
    {"sendconn", u"发送内容", 0},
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

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *created = new QPushButton(caption, parent);
    created->setObjectName(QString::fromLatin1(name));
    return created;
}

} // namespace

TWebRecordsPage::TWebRecordsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bsSkinTabSheet36"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    DateTimePicker8 = datePicker("DateTimePicker8", this);
    DateTimePicker9 = datePicker("DateTimePicker9", this);
    bsSkinButton205 = button(QStringLiteral("查询"), "bsSkinButton205", this);
    bsSkinStdLabel76 = new QLabel(this);
    bsSkinStdLabel76->setObjectName(QStringLiteral("bsSkinStdLabel76"));
    bsSkinButton211 = button(QStringLiteral("查看详细信息"), "bsSkinButton211", this);
    bsSkinButton215 = button(QStringLiteral("重新发送"), "bsSkinButton215", this);
    bsSkinButton216 = button(QStringLiteral("导出当前发送记录"), "bsSkinButton216", this);
    bar->addWidget(new QLabel(QStringLiteral("发送时间："), this));
    bar->addWidget(DateTimePicker8);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker9);
    bar->addWidget(bsSkinButton205);
    bar->addWidget(bsSkinStdLabel76, 1);
    bar->addWidget(bsSkinButton211);
    bar->addWidget(bsSkinButton215);
    bar->addWidget(bsSkinButton216);
    layout->addLayout(bar);
    bsSkinDBGrid25 = NewGrid(QStringLiteral("bsSkinDBGrid25"), this);
    bsSkinDBGrid25->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(bsSkinDBGrid25, 1);
    bindGrid();

    connect(bsSkinButton205, &QPushButton::clicked, this, &TWebRecordsPage::bsSkinButton205Click);
    connect(bsSkinButton211, &QPushButton::clicked, this, &TWebRecordsPage::bsSkinButton211Click);
    connect(bsSkinDBGrid25, &QTableView::doubleClicked, this,
            &TWebRecordsPage::bsSkinButton211Click);
    connect(bsSkinButton215, &QPushButton::clicked, this, &TWebRecordsPage::bsSkinButton215Click);
    connect(bsSkinButton216, &QPushButton::clicked, this, &TWebRecordsPage::bsSkinButton216Click);
}

void TWebRecordsPage::bindGrid()
{
    if (!DataModule1 || bsSkinDBGrid25->model())
        return;
    QList<std::pair<QString, QString>> titles;
    for (const RecordColumn &column : Columns)
        titles.append({QString::fromLatin1(column.field), QString::fromUtf16(column.title)});
    QAbstractItemModel *model = DataModule1->adoqryWXsendlog.model();
    ShowGridColumns(bsSkinDBGrid25, model, titles);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(bsSkinDBGrid25); });
    applyWidths(bsSkinDBGrid25);
}

int TWebRecordsPage::currentRow() const
{
    if (!DataModule1 || !DataModule1->adoqryWXsendlog.active()
        || DataModule1->adoqryWXsendlog.isEmpty())
        return -1;
    return std::max(0, bsSkinDBGrid25->currentIndex().row());
}

void TWebRecordsPage::bsSkinButton205Click()
{
    if (!DataModule1)
        return;
    bindGrid();
    try {
        const int total = OpenWebMessageSendRecords(*DataModule1, DateTimePicker8->date(),
                                                    DateTimePicker9->date());
        bsSkinStdLabel76->setText(QStringLiteral("共发送 %1  批网信。成功数：%2")
                                      .arg(DataModule1->adoqryWXsendlog.recordCount())
                                      .arg(total));
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
    }
}

void TWebRecordsPage::bsSkinButton211Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    TDataset &records = DataModule1->adoqryWXsendlog;
    const std::optional<QString> html =
        DecodeStoredWebPage(records.value(row, QStringLiteral("sendconn")).toString());
    if (!html)
        return;
    try {
        OpenWebMessageSendDetails(*DataModule1, records.value(row, QStringLiteral("id")).toInt());
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
        return;
    }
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
    TDataset &records = DataModule1->adoqryWXsendlog;
    const std::optional<QString> html =
        DecodeStoredWebPage(records.value(row, QStringLiteral("sendconn")).toString());
    if (!html)
        return;
    const QString title = records.value(row, QStringLiteral("sendtit")).toString();
    QStringList entries;
    try {
        OpenWebMessageSendDetails(*DataModule1, records.value(row, QStringLiteral("id")).toInt());
        TDataset &details = DataModule1->adoqryYYXJsendlog;
        for (int detail = 0; detail < details.recordCount(); ++detail) {
            // Each stored number is an entry of its own, so no request exceeds a batch.
            const QStringList numbers = details.value(detail, QStringLiteral("PhoneS"))
                                            .toString()
                                            .split(u',', Qt::SkipEmptyParts);
            for (const QString &number : numbers)
                entries << number.trimmed();
        }
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("查询失败：") + error.message());
        return;
    }
    if (resendTo)
        resendTo(title, *html, entries);
}

void TWebRecordsPage::bsSkinButton216Click()
{
    if (ExportGridToExcel(bsSkinDBGrid25, QStringLiteral("网信发送记录")) && dmSMS) {
        try {
            dmSMS->WriteOperationLog(QStringLiteral("导出网信发送记录。"));
        } catch (const DatabaseError &) {
        }
    }
}
