#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataset;

// The operator list "操作员管理": find, add, change and delete operators. The protected
// operator "系统管理员" cannot be deleted.
class Tfczyadmin : public QDialog {
    Q_OBJECT
public:
    explicit Tfczyadmin(QWidget *parent = nullptr);
    ~Tfczyadmin() override;

    TDataset &dataset() const { return *m_query; }
    // The ID and name of the grid's current row; 0 and empty without one.
    qint64 currentId() const;
    QString currentName() const;

    void FormCreate();
    void btnFindClick();
    void btnAddClick();
    void btnChangeClick();
    void btnDeleteClick();
    void btnRightsClick();
    void btnExitClick();

    QTableView *bsSkinDBGrid2 = nullptr;
    QLineEdit *edtSearch = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *btnFind = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnChange = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnRights = nullptr;
    QPushButton *btnExit = nullptr;

private:
    // Opens the list (all operators, or those matching the search text) and shows the count.
    void openList(const QString &searchText = QString());

    std::unique_ptr<TDataset> m_query;
};
