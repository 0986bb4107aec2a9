/*
 * Lets the user pick a workbook sheet and the column that holds the phone numbers before an Excel
 * import. The caller passes in a workbook with setWorkbook, which fills the sheet list. Clicking a
 * sheet reads the whole sheet into m_cells and lists its first-row titles as the columns. The
 * import button accepts only once a column is chosen. After acceptance the caller reads
 * sheetCells, column and firstRow.
 */
#include "messaging/number_lists/TFmImportFromExcel.h"

#include "platform/vcl/busy_work.h"
#include "platform/vcl/dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Titles are read from columns 1 to 100 of the first row.
constexpr int TitleColumns = 100;

} // namespace

TFmImportFromExcel::TFmImportFromExcel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmImportFromExcel"));
    setWindowTitle(QStringLiteral("Excel导入"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("请选择工作表"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("请选择手机号所在列"), this), 0, 1);
    lbSheets = new QListWidget(this);
    lbSheets->setObjectName(QStringLiteral("lbSheets"));
    lbColumns = new QListWidget(this);
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    lists->addWidget(lbSheets, 1, 0);
    lists->addWidget(lbColumns, 1, 1);
    layout->addLayout(lists, 1);
    chkIgnore1stRow = new QCheckBox(QStringLiteral("忽略第一行"), this);
    chkIgnore1stRow->setObjectName(QStringLiteral("chkIgnore1stRow"));
    // Checked by default, so firstRow reports 1 and the title row is skipped unless the user
    // unticks it.
    chkIgnore1stRow->setChecked(true);
    auto *buttons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(chkIgnore1stRow);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Only sheet clicks load data; a click on a column just sets the current row that column()
    // later returns.
    connect(lbSheets, &QListWidget::itemClicked, this, &TFmImportFromExcel::lbSheetsClick);
    connect(btnImport, &QPushButton::clicked, this, &TFmImportFromExcel::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 320);
}

void TFmImportFromExcel::setWorkbook(excel::WorkbookReader *workbook)
{
    m_workbook = workbook;
    lbSheets->clear();
    lbColumns->clear();
    // Cells read from a previous workbook are dropped, so sheetCells never returns cells from
    // another file.
    m_cells.reset();
    if (m_workbook)
        lbSheets->addItems(m_workbook->sheetNames());
}

void TFmImportFromExcel::lbSheetsClick()
{
    lbColumns->clear();
    // Cleared before the read, so a failed read leaves no cells and btnImportClick refuses to
    // accept.
    m_cells.reset();
    if (!m_workbook || lbSheets->currentRow() < 0)
        return;
    QString error;
    const int sheet = lbSheets->currentRow();
    // The lambda captures by reference, so the read sets m_cells directly; when no cells come
    // back, the error text it left is shown.
    vcl::RunBusy(this, [&] { m_cells = m_workbook->readSheet(sheet, &error); });
    if (!m_cells) {
        vcl::MessageBox(error, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    // Titles are read from row 0 even when the first row is ignored, and stop at the first empty
    // one, so each list row equals its column index: titles A, B, empty, D list only A and B, and
    // D is never offered.
    for (int column = 0; column < TitleColumns; ++column) {
        const QString title = m_cells->text(0, column);
        if (title.isEmpty())
            break;
        lbColumns->addItem(title);
    }
}

void TFmImportFromExcel::btnImportClick()
{
    // Accepting needs both a chosen column and the cells of a sheet that was read successfully.
    if (lbColumns->currentRow() < 0 || !m_cells) {
        vcl::MessageBox(QStringLiteral("请选择手机号所在的列。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    accept();
}

int TFmImportFromExcel::column() const
{
    return lbColumns->currentRow();
}

int TFmImportFromExcel::firstRow() const
{
    // Row 1 skips the title row; row 0 imports from the very top.
    return chkIgnore1stRow->isChecked() ? 1 : 0;
}
