#pragma once

#include "customers/import_destination.h"
#include "customers/member_import_rows.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;

// The four pages every import shares: the file, the source's own page, the mapping of source
// columns onto the destination's fields and the import itself. A source (a sheet or a text
// file) fills page 2 and hands its rows over; the destination (members, goods) stores them.
class TMemberImportWizard : public QDialog {
    Q_OBJECT
public:
    // Rows of members stored per transaction; between two slices the window handles its
    // events.
    static inline int SliceRows = 500;
    // The member fields, for the wizards that import members.
    static std::unique_ptr<ImportDestination> MemberDestination();

    void setGroup(const QString &id, const QString &name);

    void bsSkinSpeedButton1Click();
    void btnNextClick();
    void btnLastClick();
    void chkFirstRowClick();
    void bsSkinButton3Click();
    void bsSkinButton1Click();
    void bsSkinButton5Click();
    void bsSkinButton6Click();
    void btnImportClick();
    void btnStopClick();
    void btnFinishClick();
    void btnCancelClick();
    // Closing is refused while the import runs: "停止" ends it.
    void reject() override;

    QLabel *lblPageCaption = nullptr;
    QStackedWidget *pages = nullptr;
    QPushButton *bsSkinSpeedButton1 = nullptr;
    QLineEdit *edtExcelFile = nullptr;
    QTableWidget *lvSampleData = nullptr;
    QCheckBox *chkFirstRow = nullptr;
    QTreeWidget *lvDbCols = nullptr;
    QTreeWidget *lvExcelCols = nullptr;
    QTableWidget *lvSampleData2 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton5 = nullptr;
    QPushButton *bsSkinButton6 = nullptr;
    QLabel *lblImportStatus = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnStop = nullptr;
    QPlainTextEdit *mmolog = nullptr;
    QPushButton *btnLast = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinish = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // mapCaption: the map button's caption ("对应字段" or "字段对应").
    TMemberImportWizard(const QString &mapCaption, std::unique_ptr<ImportDestination> destination,
                        QWidget *parent);

    // The source's controls on page 2, above the preview.
    QVBoxLayout &sourceArea() { return *m_sourceArea; }
    void refreshPreview();
    // The whole source row: the fields of a text line, the used columns of a sheet row.
    virtual int sourceRowCount() const = 0;
    virtual ImportSourceRow sourceRow(int index) const = 0;
    // Columns of the preview: the used columns of the sheet, the first line's fields.
    virtual int sourceColumnCount() const = 0;
    virtual QString fileFilter() const = 0;
    // Page 1's "下一步": reads the chosen file; false after telling why it cannot be.
    virtual bool openSource(const QString &fileName) = 0;
    // Page 2's "下一步": false after telling what is missing.
    virtual bool sourceReady() = 0;
    // What the import's log starts with: lines of the source that were refused or damaged.
    virtual QStringList sourceNotes() const { return {}; }
    // After the import ran to its end or was stopped.
    virtual void importEnded() {}

    QString m_groupName;

private:
    QWidget *buildFilePage();
    QWidget *buildSourcePage();
    QWidget *buildMappingPage(const QString &mapCaption);
    QWidget *buildImportPage();
    void showPage(int index);
    std::vector<std::optional<int>> mapping() const;
    void setRunning(bool running);

    void runEnded();

    ImportTarget m_target;
    std::unique_ptr<ImportDestination> m_destination;
    QVBoxLayout *m_sourceArea = nullptr;
    bool m_stop = false;
};
