#pragma once

#include "platform/excel/workbook_reader.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QListWidget;
class QPushButton;

// "Excel导入": the sheet, the column of the numbers and whether the first row is a title.
class TFmImportFromExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFmImportFromExcel(QWidget *parent = nullptr);

    // Lists the workbook's sheets; the form reads the workbook through it while it lives.
    void setWorkbook(excel::WorkbookReader *workbook);

    void lbSheetsClick();
    void btnImportClick();

    // After OK: the chosen sheet's cells, the column (from 0) and the first row (from 0).
    const std::optional<excel::SheetCells> &sheetCells() const { return m_cells; }
    int column() const;
    int firstRow() const;

    QListWidget *lbSheets = nullptr;
    QListWidget *lbColumns = nullptr;
    QCheckBox *chkIgnore1stRow = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    excel::WorkbookReader *m_workbook = nullptr;
    std::optional<excel::SheetCells> m_cells;
};
