#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TaddmodSPDH;

// "商品兑换管理": the points-goods list with its add, modify and delete.
class Tdhspgl : public QDialog {
    Q_OBJECT
public:
    explicit Tdhspgl(QWidget *parent = nullptr);

    // Reads the list again, keeping the current row where it can.
    void reload();

    void btnAddClick();
    void btnModifyClick();
    void btnDeleteClick();

    QTableWidget *dhspGrid = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnExport = nullptr;

private:
    // The entry ID of the current row; 0 when the list is empty.
    qint64 currentEntryId() const;
    QString currentText(int column) const;
};

// Writes the confirmed dialog's entry (moving its stock when taken from stock) and tells a
// refusal; true when it was stored.
bool StorePointsGoodsEntry(const TaddmodSPDH &dialog);
