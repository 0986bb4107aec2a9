/*
 * Drives the purchase-records, commission and bills pages of the statistics tab through their
 * widgets, over an account opened by EmployeesFixture with its clock fixed. SetUp builds a data
 * module, publishes it as DataModule1 and attaches the tab to a shown page. The tests insert rows
 * straight into spjh, spjhxx, xsygj, xfxx and xfsp, then click query and export buttons. They read
 * back the grids' query models, labels, queued dialogs, written workbooks and log counts. Amounts
 * are stored in ten-thousandths, so 500000 reads as 50.
 */
#include "core/main_window_services.h"
#include "data/TDataModule1.h"
#include "data/sql_statement.h"
#include "platform/excel/workbook_reader.h"
#include "platform/vcl/TFormnews.h"
#include "sales/TFdjth.h"
#include "sales/Tfyggl.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/purchase_records_page.h"
#include "sales/statistics/purchase_records_queries.h"
#include "sales/statistics/statistics_tab.h"
#include "sales/statistics/statistics_widgets.h"
#include "sales/statistics/wages_page.h"
#include "tests/sales/employees_fixture.h"
#include "tests/support/xlsx_contents.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The purchase-records and commission pages of the statistics tab over an open account.
class PurchaseWagesPagesTest : public EmployeesFixture {
protected:
    // The page is sized and shown so grid rows have viewport positions for clickRow and grabs
    // produce images.
    void SetUp() override
    {
        EmployeesFixture::SetUp();
        m_clock.set(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        m_records = std::make_unique<TDataModule1>(nullptr, m_module.get());
        // The global is set before the tab is attached and cleared in TearDown before the module
        // is destroyed, so it never points at a freed module.
        DataModule1 = m_records.get();
        new QVBoxLayout(&m_page);
        m_tab = &AttachStatisticsTab(m_page);
        m_page.resize(1280, 640);
        m_page.show();
    }
    void TearDown() override
    {
        // Cleared in the reverse order of SetUp, before the module it points to is reset.
        DataModule1 = nullptr;
        m_records.reset();
        EmployeesFixture::TearDown();
    }

    TPurchaseRecordsPage &records() { return *m_tab->bsSkinTabSheet26; }
    TWagesPage &wages() { return *m_tab->bsSkinTabSheet25; }
    QSqlDatabase database() { return m_module->connClient.database(); }

    // Writes a document header with its kind, a signed quantity and an amount in ten-thousandths;
    // the amount is negative for customer returns in these tests.
    void addDocument(const QString &number, const char *time, const QString &kind, int quantity,
                     qint64 amountUnits, const QString &remark = {})
    {
        InsertRow(database(), QStringLiteral("spjh"),
                  {{QStringLiteral("jhdh"), number}, {QStringLiteral("rq"), QString::fromLatin1(time)},
                   {QStringLiteral("ztype"), kind}, {QStringLiteral("sl"), quantity},
                   {QStringLiteral("heje"), amountUnits}, {QStringLiteral("bz"), remark}});
    }
    // Each line has quantity 1 and a fixed date; only the goods name varies, and the line grid is
    // checked on that name.
    void addDocumentLine(const QString &number, const QString &goods)
    {
        InsertRow(database(), QStringLiteral("spjhxx"),
                  {{QStringLiteral("djbh"), number}, {QStringLiteral("spmc"), goods},
                   {QStringLiteral("sl"), 1}, {QStringLiteral("rq"), u"2026-03-18 00:00:00"_qs}});
    }
    // The share rate is always 0.5; the tests check only the share and bill amounts passed in.
    void addCommission(const QString &employee, int employeeId, const QString &bill,
                       const char *time, qint64 shareUnits, qint64 billUnits)
    {
        InsertRow(database(), QStringLiteral("xsygj"),
                  {{QStringLiteral("xsymc"), employee},
                   {QStringLiteral("xsyid"), QString::number(employeeId)},
                   {QStringLiteral("DH"), bill}, {QStringLiteral("ctime"), QString::fromLatin1(time)},
                   {QStringLiteral("djje"), shareUnits}, {QStringLiteral("djallje"), billUnits},
                   {QStringLiteral("ygtcl"), u"0.5"_qs}});
    }

    // Reads one field of every row of the grid's model as text. The list comes back empty when the
    // model is no QSqlQueryModel or lacks the field, so a missing column fails the comparison
    // instead of crashing.
    static QStringList column(const QTableView *grid, const QString &field)
    {
        QStringList values;
        const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
        const int index = model ? model->record().indexOf(field) : -1;
        for (int row = 0; index >= 0 && row < model->rowCount(); ++row)
            values << model->index(row, index).data().toString();
        return values;
    }

    // A click on a grid row, pressed and released through the event loop.
    static void clickRow(QTableView *grid, int row)
    {
        // Five pixels in lies inside the first column, at the row's vertical middle in viewport
        // coordinates; mapToGlobal gives the global position the event also carries.
        const QPointF at(5, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                grid->viewport(),
                new QMouseEvent(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
        // Both posted events are delivered here, so the click has been handled by the time
        // clickRow returns.
        QCoreApplication::processEvents();
    }

    void setDays(QDateEdit *from, QDateEdit *to, QDate first, QDate last)
    {
        from->setDate(first);
        to->setDate(last);
    }

    // Returns the sheet names joined by '|', or the error text when the workbook cannot be opened,
    // so a failed export shows its reason in the assertion.
    QString exportedSheet(const QString &path)
    {
        QString error;
        const auto workbook = excel::OpenWorkbook(path + QStringLiteral(".xlsx"), &error);
        return workbook ? workbook->sheetNames().join(u'|') : error;
    }

    std::unique_ptr<TDataModule1> m_records;
    QWidget m_page;
    TStatisticsTab *m_tab = nullptr;
};

TEST_F(PurchaseWagesPagesTest, ADayOfDocumentsListsEachKindWithItsTotalsAndTheClickedLines)
{
    // One document falls a second before the queried day and another exactly at the next day's
    // start, testing both ends of the range.
    addDocument(u"JH0"_qs, "2026-03-17 23:59:59", u"商品进货"_qs, 1, 10000);
    addDocument(u"JH1"_qs, "2026-03-18 00:00:00", u"商品进货"_qs, 10, 500000);
    addDocument(u"THGYS1"_qs, "2026-03-18 09:00:00", u"退货给供应商"_qs, -2, 100000);
    addDocument(u"TD1"_qs, "2026-03-18 10:00:00", u"客户退货"_qs, 3, -300000,
                u"坏了\r\n 退款方式：现金退款"_qs);
    addDocument(u"TH1"_qs, "2026-03-18 11:00:00", u"退货"_qs, 1, -12500, u"客户消单退商品"_qs);
    addDocument(u"JH2"_qs, "2026-03-19 00:00:00", u"商品进货"_qs, 1, 10000);
    addDocumentLine(u"JH1"_qs, u"可乐"_qs);
    addDocumentLine(u"JH1"_qs, u"薯片"_qs);
    // Before any choice the kind is None, which lists the same documents as the All button.
    EXPECT_EQ(records().chosenKind(), PurchaseKind::None);
    m_tab->bsSkinPageControl2->setCurrentWidget(&records());
    setDays(records().bsSkinDateEdit16, records().bsSkinDateEdit15, QDate(2026, 3, 18),
            QDate(2026, 3, 18));

    // For all kinds the quantities sum to 10 - 2 + 3 + 1 = 12 and the amounts to 50 + 10 - 30 -
    // 1.25 = 28.75. Returns alone give 2 and 10 - 30 - 1.25 = -21.25. Rows come newest first.
    const struct {
        QRadioButton *kind;
        QStringList numbers;
        const char16_t *totals;
    } cases[] = {
        {nullptr, {u"TH1"_qs, u"TD1"_qs, u"THGYS1"_qs, u"JH1"_qs}, u"单据数：4   合计进货数量：12    合计进货金额：28.75"},
        {records().kindPurchase, {u"JH1"_qs}, u"单据数：1   合计进货数量：10    合计进货金额：50"},
        {records().kindReturn, {u"TH1"_qs, u"TD1"_qs, u"THGYS1"_qs}, u"单据数：3   合计进货数量：2    合计进货金额：-21.25"},
        {records().kindSupplierReturn, {u"THGYS1"_qs}, u"单据数：1   合计进货数量：-2    合计进货金额：10"},
        {records().kindCustomerReturn, {u"TH1"_qs, u"TD1"_qs}, u"单据数：2   合计进货数量：4    合计进货金额：-31.25"},
        {records().kindAll, {u"TH1"_qs, u"TD1"_qs, u"THGYS1"_qs, u"JH1"_qs}, u"单据数：4   合计进货数量：12    合计进货金额：28.75"},
    };
    for (const auto &item : cases) {
        // The first case clicks no kind, so it checks the listing with none chosen.
        if (item.kind)
            click(item.kind);
        click(records().bsSkinButton141);
        EXPECT_EQ(column(records().bsSkinDBGrid22, u"jhdh"_qs), item.numbers)
            << QString::fromUtf16(item.totals).toStdString();
        EXPECT_EQ(records().Label75->text(), QString::fromUtf16(item.totals));
    }

    // The lines of the clicked document; one without lines empties the line grid.
    clickRow(records().bsSkinDBGrid22, 3);
    EXPECT_EQ(column(records().bsSkinDBGrid23, u"spmc"_qs), (QStringList{u"可乐"_qs, u"薯片"_qs}));
    records().bsSkinDBGrid22->scrollToTop();
    EXPECT_TRUE(m_page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/purchase_records.png")));
    // Row 1 is TD1, which has no lines, so the line dataset is closed instead of still showing
    // JH1's lines.
    clickRow(records().bsSkinDBGrid22, 1);
    EXPECT_EQ(records().bsSkinDBGrid23->model()->rowCount(), 0);
    EXPECT_FALSE(m_records->adojhtongjxx.active());

    // A release over the line grid loads the bill list's current bill instead.
    InsertRow(database(), QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"XF1"_qs}, {QStringLiteral("xfrq"), u"2026-03-18 09:00:00"_qs}});
    InsertRow(database(), QStringLiteral("xfsp"), {{QStringLiteral("xfid"), u"XF1"_qs}});
    // The bill list's query loads XF1, whose one item the line-grid release below must bring up.
    click(m_tab->bsSkinTabSheet9->bsSkinButton81);
    m_tab->bsSkinPageControl2->setCurrentWidget(&records());
    // The line grid is empty after TD1, yet the release still loads the bill list's current bill.
    clickRow(records().bsSkinDBGrid23, 0);
    EXPECT_EQ(m_module->spxfshowXJ.recordCount(), 1);

    // The remark view of a document, and nothing found on the next day.
    QString shownRemark;
    // The remark window is modal; the queued handler copies its text and closes it.
    m_dialogs.queueModal([&shownRemark](QDialog *dialog) {
        shownRemark = static_cast<TFormnews *>(dialog)->bsSkinMemo1->toPlainText();
        return 0;
    });
    // The single click makes TD1 current before the double click opens its remark; the stored CR
    // LF comes back as a plain line feed.
    clickRow(records().bsSkinDBGrid22, 1);
    doubleClickRow(records().bsSkinDBGrid22, 1);
    EXPECT_EQ(shownRemark, u"坏了\n 退款方式：现金退款"_qs);
    // A day without documents shows a zero count and empty totals.
    setDays(records().bsSkinDateEdit16, records().bsSkinDateEdit15, QDate(2026, 3, 20),
            QDate(2026, 3, 20));
    click(records().bsSkinButton141);
    EXPECT_EQ(records().Label75->text(), u"单据数：0   合计进货数量：    合计进货金额："_qs);
}

TEST_F(PurchaseWagesPagesTest, ExportsWriteTheirSheetsAndLogLines)
{
    // The records query, a clicked row and the commission query fill all three grids before the
    // exports run.
    addDocument(u"JH1"_qs, "2026-03-18 08:00:00", u"商品进货"_qs, 10, 500000);
    addDocumentLine(u"JH1"_qs, u"可乐"_qs);
    addCommission(u"张三"_qs, 1, u"XF1"_qs, "2026-03-18 09:00:00", 10000, 20000);
    m_tab->bsSkinPageControl2->setCurrentWidget(&records());
    click(records().bsSkinButton141);
    clickRow(records().bsSkinDBGrid22, 0);
    click(wages().bsSkinButton140);

    const struct {
        QPushButton *button;
        const char16_t *sheet;
        const char16_t *log;
    } exports[] = {
        {records().exportDocumentsButton, u"商品进货单", u"导出商品进货单。"},
        {records().exportLinesButton, u"商品进货详细情况", u"导出进货详细情况。"},
        {wages().exportWagesButton, u"员工工资统计", u"员工工资统计。"},
    };
    for (const auto &item : exports) {
        // Each export asks for a file name, answered from the queue. The workbook gets the .xlsx
        // suffix and a sheet named as listed, and each export writes one log line.
        const QString path = homePath(QString::fromUtf16(item.sheet));
        m_dialogs.queueFileName(path);
        click(item.button);
        EXPECT_EQ(exportedSheet(path), QString::fromUtf16(item.sheet));
        EXPECT_EQ(logCount(QString::fromUtf16(item.log)), 1);
    }
}

TEST_F(PurchaseWagesPagesTest, DocumentExportsHoldAmountsCountsAndDatesAsSuchAndCodesWhole)
{
    const QString supplier = u"广州市天河区食品贸易有限公司"_qs;
    // The number has leading zeros and must reach the sheet as text, not as the number 12.
    InsertRow(database(), QStringLiteral("spjh"),
              {{u"jhdh"_qs, u"0012"_qs}, {u"rq"_qs, u"2026-03-18 08:30:00"_qs},
               {u"ztype"_qs, u"商品进货"_qs}, {u"sl"_qs, 10}, {u"heje"_qs, 888888000},
               {u"gys"_qs, supplier}});
    InsertRow(database(), QStringLiteral("spjhxx"),
              {{u"djbh"_qs, u"0012"_qs}, {u"spid"_qs, u"000123"_qs}, {u"spmc"_qs, u"可乐"_qs},
               {u"sl"_qs, 10}, {u"dj"_qs, 12345}, {u"heje"_qs, 123450},
               {u"rq"_qs, u"2026-03-18 00:00:00"_qs}});
    m_tab->bsSkinPageControl2->setCurrentWidget(&records());
    setDays(records().bsSkinDateEdit16, records().bsSkinDateEdit15, QDate(2026, 3, 18),
            QDate(2026, 3, 18));
    click(records().bsSkinButton141);
    clickRow(records().bsSkinDBGrid22, 0);

    // Each title's cell of the second row: its type, its number format and its value.
    struct Cell {
        QString title;
        const char *type;
        QString format;
        QString value;
    };
    // Amounts are ten-thousandths, so 888888000 gives 88888.8 and the price 12345 gives 1.2345,
    // both shown with two to four decimals. Half past eight is 8.5 / 24 = 0.3541666667 of a day
    // added to the date's serial.
    const struct {
        QPushButton *button;
        const char16_t *file;
        std::vector<Cell> cells;
    } exports[] = {
        {records().exportDocumentsButton, u"进货单",
         {{u"单据编号"_qs, "inlineStr", {}, u"0012"_qs},
          {u"合计金额"_qs, "n", u"0.00##"_qs, u"88888.8"_qs},
          {u"商品数量"_qs, "n", {}, u"10"_qs},
          // 18 March 2026, 08:30, as days from 30 December 1899.
          {u"进货日期"_qs, "n", u"yyyy-mm-dd hh:mm:ss"_qs, u"46099.3541666667"_qs},
          {u"供应商"_qs, "inlineStr", {}, supplier}}},
        {records().exportLinesButton, u"进货明细",
         {{u"商品编号"_qs, "inlineStr", {}, u"000123"_qs},
          {u"单价"_qs, "n", u"0.00##"_qs, u"1.2345"_qs},
          {u"进货数量"_qs, "n", {}, u"10"_qs},
          {u"进货日期"_qs, "n", u"yyyy-mm-dd"_qs, u"46099"_qs}}},
    };
    for (const auto &item : exports) {
        const QString path = homePath(QString::fromUtf16(item.file));
        m_dialogs.queueFileName(path);
        click(item.button);
        const std::optional<XlsxContents> book = ReadXlsx(path + u".xlsx"_qs);
        ASSERT_TRUE(book) << path.toStdString();
        const QList<QStringList> rows = book->rows();
        ASSERT_EQ(rows.size(), 2);
        const QMap<int, double> widths = book->columnWidths();
        for (const Cell &cell : item.cells) {
            // Columns are found by title, so the checks do not depend on column order.
            const auto column = static_cast<int>(rows[0].indexOf(cell.title));
            ASSERT_GE(column, 0) << cell.title.toStdString();
            // A single letter counted from A reaches only the first 26 columns.
            const QString reference = QChar(u'A' + column) + u"2"_qs;
            SCOPED_TRACE(cell.title.toStdString());
            EXPECT_EQ(book->cellType(reference), QString::fromLatin1(cell.type));
            EXPECT_EQ(book->cellStyle(reference).numberFormat, cell.format);
            // Numbers, above all the date serial, come back as floating-point text and are
            // compared within 1e-9.
            if (cell.type == std::string_view("n")) {
                EXPECT_NEAR(rows[1].value(column).toDouble(), cell.value.toDouble(), 1e-9);
            } else {
                EXPECT_EQ(rows[1].value(column), cell.value);
            }
        }
        // The supplier's fourteen characters, two wide each, fit their column.
        if (item.button == records().exportDocumentsButton) {
            EXPECT_GE(widths.value(static_cast<int>(rows[0].indexOf(u"供应商"_qs))), 28);
        }
    }
}

TEST_F(PurchaseWagesPagesTest, CommissionIsTotalledPerEmployeeLargestFirstWithoutUnpaidBillsWhenAsked)
{
    const int zhang = addEmployee(u"张三"_qs);
    const int li = addEmployee(u"李四"_qs);
    // B1 is paid, B2 is unpaid and B3 has no account mark; the grouped query below treats a
    // missing mark as 0.
    InsertRow(database(), QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"B1"_qs}, {QStringLiteral("isqk"), 0}});
    InsertRow(database(), QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"B2"_qs}, {QStringLiteral("isqk"), 1}});
    InsertRow(database(), QStringLiteral("xfxx"), {{QStringLiteral("fdid"), u"B3"_qs}});
    // B0 and B4 fall just outside the queried day, so only the shares of B1 to B3 count.
    addCommission(u"李四"_qs, li, u"B0"_qs, "2026-03-17 23:59:59", 990000, 990000);
    addCommission(u"张三"_qs, zhang, u"B1"_qs, "2026-03-18 10:00:00", 300000, 600000);
    addCommission(u"李四"_qs, li, u"B1"_qs, "2026-03-18 10:00:00", 300000, 600000);
    addCommission(u"张三"_qs, zhang, u"B2"_qs, "2026-03-18 11:00:00", 500000, 500000);
    addCommission(u"李四"_qs, li, u"B3"_qs, "2026-03-18 09:00:00", 52500, 105000);
    addCommission(u"张三"_qs, zhang, u"B4"_qs, "2026-03-19 00:00:00", 1000000, 1000000);
    setDays(wages().bsSkinDateEdit14, wages().bsSkinDateEdit13, QDate(2026, 3, 18),
            QDate(2026, 3, 18));

    // Rows sort by share, largest first: B2 50, both B1 30, then B3 5.25, which sum to 115.25.
    click(wages().bsSkinButton140);
    EXPECT_EQ(column(wages().bsSkinDBGrid21, u"DH"_qs),
              (QStringList{u"B2"_qs, u"B1"_qs, u"B1"_qs, u"B3"_qs}));
    EXPECT_EQ(wages().Label74->text(),
              u"员工数：4。   合计单据金额：115.25    注意：此处是根据员工来显示单据金额。"_qs);
    // 张三 has shares 30 + 50 = 80 of bills 60 + 50 = 110. 李四 has 30 + 5.25 = 35.25 of 60 + 10.5 =
    // 70.5. Employees are listed by share.
    EXPECT_EQ(column(wages().bsSkinDBGrid26, u"xsymc"_qs), (QStringList{u"张三"_qs, u"李四"_qs}));
    EXPECT_EQ(column(wages().bsSkinDBGrid26, u"ss"_qs), (QStringList{u"80"_qs, u"35.25"_qs}));
    EXPECT_EQ(column(wages().bsSkinDBGrid26, u"ss1"_qs), (QStringList{u"110"_qs, u"70.5"_qs}));
    // The rows are counted with the totals, which read indexes alone: the period's, and the
    // bills' for their account mark.
    EXPECT_EQ(m_module->adoygxflog.recordCount(), 4);
    const struct {
        QString joined;
        QStringList indexes;
    } plans[] = {
        {QString(), {u"COVERING INDEX xsygj_ctime_shares"_qs}},
        {u" JOIN xfxx ON xfxx.fdid = xsygj.DH AND COALESCE(xfxx.isqk, 0) = 0"_qs,
         {u"COVERING INDEX xsygj_ctime_shares"_qs, u"COVERING INDEX xfxx_fdid_isqk"_qs}},
    };
    // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the detail text that names the index used.
    for (const auto &expected : plans) {
        QSqlQuery plan = RunStatement(
            database(),
            u"EXPLAIN QUERY PLAN SELECT xsyid, xsymc, SUM(djje), SUM(djallje), COUNT(*) FROM xsygj"_qs
                + expected.joined
                + u" WHERE xsygj.ctime >= ? AND xsygj.ctime < ? GROUP BY xsyid, xsymc"_qs,
            {u"2026-03-18 00:00:00"_qs, u"2026-03-19 00:00:00"_qs});
        QStringList details;
        while (plan.next())
            details << plan.value(3).toString();
        for (const QString &index : expected.indexes)
            EXPECT_TRUE(details.join(u'|').contains(index)) << details.join(u'|').toStdString();
    }

    // Dropping unpaid B2 leaves 30 + 30 + 5.25 = 65.25. 李四's 35.25 now beats 张三's 30, so the order
    // of employees flips.
    click(wages().withoutUnpaidBox);
    click(wages().bsSkinButton140);
    EXPECT_EQ(column(wages().bsSkinDBGrid21, u"DH"_qs), (QStringList{u"B1"_qs, u"B1"_qs, u"B3"_qs}));
    EXPECT_TRUE(wages().Label74->text().startsWith(u"员工数：3。   合计单据金额：65.25 "_qs));
    EXPECT_EQ(column(wages().bsSkinDBGrid26, u"xsymc"_qs), (QStringList{u"李四"_qs, u"张三"_qs}));

    // "..." places the staff list under the employee box; a double click chooses.
    const QPoint under = wages().bsSkinEdit12->mapToGlobal(QPoint(0, wages().bsSkinEdit12->height()));
    // The chooser must open just below the employee box. A double click on its first row closes
    // it, and the form's result is returned as the modal's.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *list = qobject_cast<Tfyggl *>(dialog);
        EXPECT_TRUE(list);
        if (!list)
            return int(QDialog::Rejected);
        EXPECT_EQ(list->geometry().topLeft(), under);
        list->show();
        doubleClickRow(list->bsSkinDBGrid3, 0);
        return list->result();
    });
    click(wages().chooseEmployeeButton);
    EXPECT_EQ(wages().bsSkinEdit12->text(), QString::number(zhang));
    // The unpaid filter is still on, so 张三 keeps only his B1 share of 30.
    click(wages().bsSkinButton140);
    EXPECT_EQ(column(wages().bsSkinDBGrid21, u"DH"_qs), QStringList{u"B1"_qs});
    EXPECT_EQ(column(wages().bsSkinDBGrid26, u"ss"_qs), QStringList{u"30"_qs});

    // An id typed with a quote finds nothing and breaks nothing.
    wages().bsSkinEdit12->setText(u"1' OR '1'='1"_qs);
    // The quoted text matches no employee id, giving no rows and zero totals.
    click(wages().bsSkinButton140);
    EXPECT_EQ(wages().bsSkinDBGrid21->model()->rowCount(), 0);
    EXPECT_TRUE(wages().Label74->text().startsWith(u"员工数：0。   合计单据金额：0 "_qs));
}

TEST_F(PurchaseWagesPagesTest, WagesShowsItsPageWithTheTenOldestRowsAndBothCommandsNeedTheirRights)
{
    // Day 1 gets the latest date and day 12 the earliest, so B12 is the oldest bill.
    for (int day = 1; day <= 12; ++day)
        addCommission(u"张三"_qs, 1, u"B%1"_qs.arg(day),
                      qPrintable(QDate(2026, 1, 13 - day).toString(u"yyyy-MM-dd 08:00:00"_qs)),
                      10000, 10000);
    QTabWidget &control = *m_tab->bsSkinPageControl2;
    QWidget *active = control.currentWidget();
    // This button leaves only the wages tab visible and fills its grid with the ten oldest bills,
    // oldest first.
    click(m_tab->bsSkinXFormButton16);
    QStringList shown;
    for (int index = 0; index < control.count(); ++index) {
        if (control.isTabVisible(index))
            shown << control.tabText(index);
    }
    EXPECT_EQ(shown, QStringList{u"员工工资管理"_qs});
    EXPECT_EQ(column(wages().bsSkinDBGrid21, u"DH"_qs),
              (QStringList{u"B12"_qs, u"B11"_qs, u"B10"_qs, u"B9"_qs, u"B8"_qs, u"B7"_qs,
                           u"B6"_qs, u"B5"_qs, u"B4"_qs, u"B3"_qs}));
    control.setCurrentWidget(&wages());
    EXPECT_TRUE(m_page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/wages_page.png")));
    control.setCurrentWidget(active);

    // Without the frame a missing right refuses silently once the session runs.
    SetPageShown(control, &wages(), false);
    // Without this right, the same button now leaves the wages page hidden.
    Session.OperatorRights[static_cast<std::size_t>(Right::RechargeStatistics)] = false;
    click(m_tab->bsSkinXFormButton16);
    EXPECT_FALSE(PageShown(control, &wages()));
    // All rights come back, then the export's right is taken away, so the export writes no log
    // line.
    Session.OperatorRights.fill(true);
    Session.OperatorRights[static_cast<std::size_t>(Right::ConsumptionStatistics)] = false;
    m_dialogs.queueFileName(homePath(u"wages"_qs));
    click(wages().exportWagesButton);
    EXPECT_EQ(logCount(u"员工工资统计。"_qs), 0);
}

TEST_F(PurchaseWagesPagesTest, BillReturnOpensTheReturnWindowWithEveryLineAndRefusesAReturnedBill)
{
    // XF25 is a paid cash bill. XFR is earlier and already a refund; it is row 1 of the list
    // clicked below.
    InsertRow(database(), QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"XF25"_qs}, {QStringLiteral("xfrq"), u"2026-03-18 09:00:00"_qs},
               {QStringLiteral("xffs"), u"普通消费"_qs}, {QStringLiteral("jetype"), u"现金支付"_qs},
               {QStringLiteral("xfje"), 250000}, {QStringLiteral("xjje"), 250000},
               {QStringLiteral("czy"), u"零散客户"_qs}, {QStringLiteral("isqk"), 0}});
    InsertRow(database(), QStringLiteral("xfxx"),
              {{QStringLiteral("fdid"), u"XFR"_qs}, {QStringLiteral("xfrq"), u"2026-03-18 08:00:00"_qs},
               {QStringLiteral("jetype"), u"消单退款"_qs}});
    // All twenty-five lines must reach the return window's grid.
    for (int line = 0; line < 25; ++line)
        InsertRow(database(), QStringLiteral("xfsp"),
                  {{QStringLiteral("xfid"), u"XF25"_qs}, {QStringLiteral("spmc"), u"可乐"_qs},
                   {QStringLiteral("sl"), 10000}, {QStringLiteral("dj"), 10000},
                   {QStringLiteral("hjje"), 10000}, {QStringLiteral("dzl"), u"1"_qs}});
    TBillsPage &bills = *m_tab->bsSkinTabSheet9;
    click(bills.bsSkinButton81);

    int shownLines = -1;
    // The return window is modal; the handler counts its grid rows and rejects it so nothing is
    // booked.
    m_dialogs.queueModal([&shownLines](QDialog *dialog) {
        auto *form = qobject_cast<TFdjth *>(dialog);
        EXPECT_TRUE(form);
        if (form)
            shownLines = form->bsSkinDBGrid1->model()->rowCount();
        return int(QDialog::Rejected);
    });
    click(bills.bsSkinButton137);
    EXPECT_EQ(shownLines, 25);

    // The refusal is a message, not a new modal, so the modal count must not grow.
    const int modals = m_dialogs.modalCount();
    clickRow(bills.bsSkinDBGrid6, 1);
    click(bills.bsSkinButton137);
    EXPECT_EQ(m_dialogs.lastText(), u"该单已退款过，不能重复退款！"_qs);
    EXPECT_EQ(m_dialogs.modalCount(), modals);
}

} // namespace
