#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TdmSMS;

// "保存常用短语": stores a new phrase (a message, or a saved web message with its page) under
// the category chosen in its own tree.
class TFmAddPharse : public QDialog {
    Q_OBJECT
public:
    explicit TFmAddPharse(TdmSMS &module, QWidget *parent = nullptr);

    void FormShow();
    void btnSaveClick();
    void btnCancelClick();

    // The new phrase's ID once saved, else 0.
    qint64 id() const { return m_id; }

    QPlainTextEdit *bsSkinDBMemo1 = nullptr;
    QPlainTextEdit *bsSkinDBMemo2 = nullptr;
    QLineEdit *bsSkinDBEdit1 = nullptr;
    QTreeWidget *tvPharseType = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TdmSMS &m_module;
    qint64 m_id = 0;
};
