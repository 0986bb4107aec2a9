#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataset;

// The operation-log viewer "系统日志管理": the entries of a period (half-open day ranges),
// narrowed by content, and their export to an .xlsx file.
class TFsyslog : public QDialog {
    Q_OBJECT
public:
    explicit TFsyslog(QWidget *parent = nullptr);
    ~TFsyslog() override;

    TDataset &dataset() const { return *m_query; }

    void FormCreate();
    void ComboBox2Change();
    void btnQueryClick();
    void btnExportClick();
    void btnExitClick();

    QTableView *bsSkinDBGrid7 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QLineEdit *edtAlertSoundOnStart = nullptr;
    QPushButton *btnQuery = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnExit = nullptr;

private:
    void openEntries(const QString &condition, const QVariantList &values);

    std::unique_ptr<TDataset> m_query;
};
