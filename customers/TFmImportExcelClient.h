/*
 * Declares the Excel member import: the sheet list and its click handler are public. The protected
 * overrides are the hooks TMemberImportWizard calls to open the workbook and read rows. The
 * private state holds the open workbook, its path, the chosen sheet's cells and the capped column
 * count.
 */
#pragma once

#include "customers/member_import_wizard.h"
#include "platform/excel/workbook_reader.h"

#include <memory>
#include <optional>

class QListWidget;

// "从EXCEL文件中导入会员": members of one group from a sheet of a workbook.
class TFmImportExcelClient : public TMemberImportWizard {
    Q_OBJECT
public:
    explicit TFmImportExcelClient(QWidget *parent = nullptr);

    void setGroup(const QString &id, const QString &name);
    void lbSheetsListBoxClick();

    QListWidget *lbSheets = nullptr;

protected:
    // Lets a caller supply another destination instead of MemberDestination.
    TFmImportExcelClient(std::unique_ptr<ImportDestination> destination, QWidget *parent);

    int sourceRowCount() const override;
    ImportSourceRow sourceRow(int index) const override;
    int sourceColumnCount() const override;
    QString fileFilter() const override;
    bool openSource(const QString &fileName) override;
    bool sourceReady() override;
    void importEnded() override;

private:
    std::unique_ptr<excel::WorkbookReader> m_workbook;
    QString m_openedPath;
    std::optional<excel::SheetCells> m_sheet;
    int m_columns = 0;
};
