#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "小票打印设置": the receipt and label printers, copies, receipt texts and the card-reader
// port. Reads the program-wide values when created and writes them back on "保存设置" only.
class Tpos58set : public QDialog {
    Q_OBJECT
public:
    // Stores the receipt printer's name (the main window's routine); false when it failed.
    using ReceiptPrinterSaver = std::function<bool(const QString &name)>;

    explicit Tpos58set(ReceiptPrinterSaver saveReceiptPrinter, QWidget *parent = nullptr);

    // "保存设置".
    void btnSaveClick();
    // "检测端口": every port index 0 to 3 through the card reader, in one message.
    void btnTestPortsClick();
    // "关于条形码".
    void btnBarcodeHelpClick();

    QComboBox *cbReceiptPrinter = nullptr;
    QPushButton *btnReceiptPrinter = nullptr;
    QSpinBox *edtCountCardCopies = nullptr;
    QSpinBox *edtRechargeCopies = nullptr;
    QSpinBox *edtConsumptionCopies = nullptr;
    QSpinBox *edtLabelCopies = nullptr;
    QLineEdit *edtCompanyName = nullptr;
    QPlainTextEdit *memContact = nullptr;
    QPlainTextEdit *memClosing = nullptr;
    QCheckBox *chkDefaultPrint = nullptr;
    QCheckBox *chkSimpleReceipt = nullptr;
    QComboBox *cbLabelPrinter = nullptr;
    QPushButton *btnLabelPrinter = nullptr;
    QLineEdit *edtCountryPrefix = nullptr;
    QLineEdit *edtCompanyCode = nullptr;
    QLineEdit *edtLabelWidth = nullptr;
    QLineEdit *edtLabelHeight = nullptr;
    QComboBox *cbBarScale = nullptr;
    QComboBox *cbReaderPort = nullptr;
    QComboBox *cbBaudRate = nullptr;
    QLabel *imgLogo = nullptr;
    QPushButton *btnTestPorts = nullptr;
    QPushButton *btnBarcodeHelp = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QWidget *buildReceiptGroup();
    QWidget *buildLabelGroup();
    QWidget *buildReaderGroup();
    void fillFields();
    void choosePrinter(QComboBox *field, bool clearOnFailure);
    void cutCountryPrefix();
    void cutCompanyCode();
    // Refuses a label size or company code that is not a whole number; true when all pass.
    bool fieldsValid();
    bool writeLayoutFiles();

    ReceiptPrinterSaver m_saveReceiptPrinter;
};

// The main window's "消费小票打印设置" window, modal over it.
void OpenReceiptPrinterSettings(QWidget &window);
