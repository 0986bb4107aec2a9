/*
 * Feeds a workbook to the member import wizard. openSource loads the file through vcl::RunBusy and
 * lists its sheets, and clicking a sheet reads its cells into m_sheet with the column count capped
 * at ColumnLimit. The wizard then pulls the preview and the import rows through sourceRowCount,
 * sourceColumnCount and sourceRow. Until a sheet is read, there are no rows and sourceReady
 * refuses to go on.
 */
#include "customers/TFmImportExcelClient.h"

#include "platform/vcl/busy_work.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Columns offered for import: those the old file format holds (A to IV). A sheet whose
// used range reaches further (a stray cell in XFD) would offer thousands of empty ones.
constexpr int ColumnLimit = 256;

} // namespace

// The public constructor always imports into MemberDestination.
TFmImportExcelClient::TFmImportExcelClient(QWidget *parent) : TFmImportExcelClient(MemberDestination(), parent) {}

TFmImportExcelClient::TFmImportExcelClient(std::unique_ptr<ImportDestination> destination, QWidget *parent)
    : TMemberImportWizard(QStringLiteral("对应字段"), std::move(destination), parent)
{
    setWindowTitle(QStringLiteral("从EXCEL文件中导入会员"));
    sourceArea().addWidget(new QLabel(QStringLiteral("请选择工作表"), this));
    lbSheets = vcl::named(new QListWidget(this), "lbSheets");
    lbSheets->setMaximumHeight(90);
    sourceArea().addWidget(lbSheets);
    connect(lbSheets, &QListWidget::itemClicked, this,
            &TFmImportExcelClient::lbSheetsListBoxClick);
}

void TFmImportExcelClient::setGroup(const QString &id, const QString &name)
{
    TMemberImportWizard::setGroup(id, name);
    lblPageCaption->setText(QStringLiteral("导入会员信息到[") + name + QStringLiteral("]分类中"));
    setWindowTitle(QStringLiteral("导入客户信息到[") + name + QStringLiteral("]分类中"));
}

QString TFmImportExcelClient::fileFilter() const
{
    return QStringLiteral("Excel文件(*.xls *.xlsx)");
}

bool TFmImportExcelClient::openSource(const QString &fileName)
{
    // Picking the same file again keeps the loaded workbook and the chosen sheet.
    if (fileName == m_openedPath && m_workbook)
        return true;
    QString error;
    std::unique_ptr<excel::WorkbookReader> workbook;
    vcl::RunBusy(this, [&] { workbook = excel::OpenWorkbook(fileName, &error); });
    // On failure the previously opened workbook and sheet stay in place.
    if (!workbook) {
        vcl::ShowError(error);
        return false;
    }
    m_workbook = std::move(workbook);
    m_openedPath = fileName;
    // A new workbook drops the old sheet, so the preview stays empty until a sheet is clicked.
    m_sheet.reset();
    m_columns = 0;
    lbSheets->clear();
    lbSheets->addItems(m_workbook->sheetNames());
    refreshPreview();
    return true;
}

void TFmImportExcelClient::lbSheetsListBoxClick()
{
    m_sheet.reset();
    m_columns = 0;
    // With no current row the sheet stays cleared and the preview empties.
    if (m_workbook && lbSheets->currentRow() >= 0) {
        QString error;
        const int sheet = lbSheets->currentRow();
        vcl::RunBusy(this, [&] { m_sheet = m_workbook->readSheet(sheet, &error); });
        if (!m_sheet)
            vcl::ShowError(error);
        else
            m_columns = std::min(m_sheet->columnCount(), ColumnLimit);
    }
    refreshPreview();
}

bool TFmImportExcelClient::sourceReady()
{
    if (!m_sheet) {
        vcl::MessageBox(QStringLiteral("请选择一个工作薄。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    return true;
}

int TFmImportExcelClient::sourceRowCount() const
{
    return m_sheet ? m_sheet->rowCount() : 0;
}

ImportSourceRow TFmImportExcelClient::sourceRow(int index) const
{
    ImportSourceRow row;
    // Short rows are padded: with m_columns 5 and a row using 3 cells, the row holds those 3 texts
    // then 2 empty strings, so every row has m_columns entries.
    const int used = m_sheet ? m_sheet->columnCount(index) : 0;
    row.reserve(m_columns);
    for (int column = 0; column < m_columns; ++column)
        row.append(column < used ? m_sheet->text(index, column) : QString());
    return row;
}

int TFmImportExcelClient::sourceColumnCount() const
{
    return m_columns;
}

void TFmImportExcelClient::importEnded()
{
    // Closes the dialog 200 ms after the import ends rather than at once.
    QTimer::singleShot(200, this, &QDialog::accept);
}
