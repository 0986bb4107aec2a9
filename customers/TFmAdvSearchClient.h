#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The advanced member search "高级查找": one box per column; the member page searches with
// every filled box, AND-joined in the boxes' order.
class TFmAdvSearchClient : public QDialog {
    Q_OBJECT
public:
    explicit TFmAdvSearchClient(QWidget *parent = nullptr);

    // (column, text) of every filled box, in the boxes' order. A date box whose mask is
    // still empty counts as empty.
    std::vector<std::pair<QString, QString>> searchTerms() const;

    // A box by its name ("edtName", "cbbSex", "bsSkinDateEdit1"...).
    QWidget *box(const QString &name) const;

    QGroupBox *groupBox = nullptr;
    QComboBox *cbbSex = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    struct Box {
        QString column;
        QLineEdit *edit = nullptr;
        QComboBox *list = nullptr;
        bool date = false;
    };
    std::vector<Box> m_boxes;
};
