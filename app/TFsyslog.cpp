/*
 * Shows the operation log from syslog in a grid. It opens on today's entries of the logged-in
 * operator. The period combo only fills the two date pickers; the query button then lists every
 * operator's entries in that range. An optional text narrows the list by cznr. Export sends the
 * grid to Excel and logs that it happened.
 */
#include "app/TFsyslog.h"

#include "platform/excel/grid_export.h"
#include "core/datetime_text.h"
#include "core/session.h"
#include "data/dataset.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// TodayItem is the combo's first item; AllItem is also compared in ComboBox2Change.
const QString TodayItem = QStringLiteral("今天");
const QString AllItem = QStringLiteral("所有");

QDateEdit *MakeDateBox(QWidget *parent, const QString &name)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    box->setCalendarPopup(true);
    // The limits are the same as the "所有" range, so setting those dates is not clamped.
    box->setMinimumDate(QDate(1900, 1, 1));
    box->setMaximumDate(QDate(2900, 12, 31));
    return box;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TFsyslog::TFsyslog(QWidget *parent)
    : QDialog(parent),
      m_query(std::make_unique<TDataset>(QStringLiteral("ADOQuery1"), &dmSMS->connClient))
{
    setObjectName(QStringLiteral("Fsyslog"));
    setWindowTitle(QStringLiteral("系统日志管理"));
    resize(860, 520);

    bsSkinDBGrid7 = NewGrid(QStringLiteral("bsSkinDBGrid7"), this);
    AllowSelectingManyRows(*bsSkinDBGrid7);
    // The grid shows m_query's model directly; every openEntries call refreshes what it shows.
    bsSkinDBGrid7->setModel(m_query->model());
    FitGridColumns(*bsSkinDBGrid7);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({TodayItem, QStringLiteral("本月"), QStringLiteral("上月"),
                         QStringLiteral("今年"), QStringLiteral("去年"), AllItem});
    DateTimePicker1 = MakeDateBox(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = MakeDateBox(this, QStringLiteral("DateTimePicker2"));
    // In this dialog the field holds the text searched for in cznr.
    edtAlertSoundOnStart = new QLineEdit(this);
    edtAlertSoundOnStart->setObjectName(QStringLiteral("edtAlertSoundOnStart"));
    btnQuery = MakeButton(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));
    btnExport = MakeButton(this, QStringLiteral("btnExport"), QStringLiteral("导出"));
    btnExit = MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(ComboBox2);
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(edtAlertSoundOnStart, 1);
    bar->addWidget(btnQuery);
    bar->addWidget(btnExport);
    bar->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(bsSkinDBGrid7, 1);

    // Changing the period only sets the pickers; nothing is queried until btnQuery is clicked.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });

    FormCreate();
}

TFsyslog::~TFsyslog()
{
    // Members are destroyed before the QDialog base deletes its child widgets, so the grid would
    // outlive m_query's model; detaching it first avoids that.
    bsSkinDBGrid7->setModel(nullptr);
}

void TFsyslog::openEntries(const QString &condition, const QVariantList &values)
{
    // The condition follows "where" unchanged; its ? marks are bound from values in order, and
    // rows come in id order.
    m_query->open(QStringLiteral("select id, czy, cznr, eventdate from syslog where ") + condition
                      + QStringLiteral(" order by id"),
                  values);
    // The column titles follow the select list: id, czy, cznr, eventdate.
    const QStringList titles = {QStringLiteral("序号"), QStringLiteral("操作员"),
                                QStringLiteral("操作内容"), QStringLiteral("时间")};
    for (int column = 0; column < titles.size(); ++column)
        m_query->model()->setHeaderData(column, Qt::Horizontal, titles.at(column));
}

void TFsyslog::FormCreate()
{
    // Today's entries of the operator who is logged in.
    const QDate today = vcl::Today();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    // The lower bound is inclusive and StoredDayEnd is exclusive, so a single day D takes the
    // entries from D up to the start of the day after D.
    openEntries(QStringLiteral("eventdate >= ? and eventdate < ? and czy = ?"),
                {datetime::StoredDate(today), datetime::StoredDayEnd(today),
                 Session.CurrentOperator});
}

void TFsyslog::ComboBox2Change()
{
    // Re-enables the pickers, since only "所有" disables them.
    DateTimePicker1->setEnabled(true);
    DateTimePicker2->setEnabled(true);
    const QDate today = vcl::Today();
    // Month ends are derived as the next month's start minus one day, so every month length works.
    // In a 30-day month, "本月" becomes day 1 to day 30, and "上月" ends the day before this month's
    // day 1.
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate lastMonthStart = monthStart.addMonths(-1);
    const QString item = ComboBox2->currentText();
    // "今天", and any item not matched below, leave both dates at today.
    QDate from = today;
    QDate to = today;
    if (item == QStringLiteral("本月")) {
        from = monthStart;
        to = monthStart.addMonths(1).addDays(-1);
    } else if (item == QStringLiteral("上月")) {
        from = lastMonthStart;
        to = monthStart.addDays(-1);
    } else if (item == QStringLiteral("今年")) {
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 12, 31);
    } else if (item == QStringLiteral("去年")) {
        from = QDate(today.year() - 1, 1, 1);
        to = QDate(today.year() - 1, 12, 31);
    } else if (item == AllItem) {
        // "所有" uses the pickers' own limits and locks them, so the query covers the whole table.
        from = QDate(1900, 1, 1);
        to = QDate(2900, 12, 31);
        DateTimePicker1->setEnabled(false);
        DateTimePicker2->setEnabled(false);
    }
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
}

void TFsyslog::btnQueryClick()
{
    // Every operator's entries from the first day up to the start of the day after the last.
    QString condition = QStringLiteral("eventdate >= ? and eventdate < ?");
    QVariantList values = {datetime::StoredDate(DateTimePicker1->date()),
                           datetime::StoredDayEnd(DateTimePicker2->date())};
    const QString filter = edtAlertSoundOnStart->text();
    // An empty filter adds no clause, so all entries in the date range are listed.
    if (!filter.isEmpty()) {
        condition += QStringLiteral(" and (cznr like ? escape '\\')");
        // The text is wrapped in % on both sides after escaping, so it matches anywhere in cznr.
        values.append(u'%' + EscapeLike(filter) + u'%');
    }
    openEntries(condition, values);
}

void TFsyslog::btnExportClick()
{
    // The log entry is written only when the export reports success.
    if (ExportGridToExcel(bsSkinDBGrid7, QStringLiteral("操作日志统计")))
        dmSMS->WriteOperationLog(QStringLiteral("导出操作日志。"));
}

void TFsyslog::btnExitClick()
{
    reject();
}
