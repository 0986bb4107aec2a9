/*
 * Builds and runs the receipt and label printer settings dialog. The constructor first builds
 * three group boxes: receipt, label and card reader. Each group box creates the widgets it holds
 * and keeps them in the public member pointers. The constructor then calls fillFields, which loads
 * the receipt layout files and the program-wide MainWindowState values into those widgets, and
 * only after that connects the buttons and the text-cutting slots. Saving happens in
 * Tpos58set_save.cpp. OpenReceiptPrinterSettings shows the dialog modally, and only over a
 * TFmMain, whose SaveReceiptPrinterName it passes in as the saver.
 */
#include "app/printer_settings/Tpos58set.h"

#include "app/TFmMain.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "platform/printing/printers.h"
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"
#include "sales/receipt_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

using vcl::named;

namespace {

// Copies range from 0 to 100, so a stored value outside that range is shown clamped to the nearest
// end.
QSpinBox *copiesBox(const char *name, int value, QWidget *parent)
{
    auto *box = named(new QSpinBox(parent), name);
    box->setRange(0, 100);
    box->setValue(value);
    return box;
}

// The combo box is editable, so the stored name is shown even when it is not among the installed
// printers, and the user may type any name.
QComboBox *printerField(const char *name, const QString &current, QWidget *parent)
{
    auto *field = named(new QComboBox(parent), name);
    field->setEditable(true);
    field->addItems(printing::PrinterNames());
    field->setCurrentText(current);
    return field;
}

// Stretch factor 1 gives the field all the spare width, so the button keeps its natural size.
QHBoxLayout *withButton(QWidget *field, QWidget *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
}

// Help text that btnBarcodeHelpClick joins with newlines into a read-only memo. The empty QString
// entries become blank lines.
const QStringList BarcodeHelpLines{
    QStringLiteral(" EAN13码 标准条形码："),
    QStringLiteral(" 共13位数=「国家代码」3位数+「厂商代码」4位数+「产品代码」5位数+「校正码」1位数"),
    QString(),
    QStringLiteral("「国家号码」【国码】是什么：标识这个条形码是哪个国家的"),
    QStringLiteral("我国的「国家号码」为「690-699」。"),
    QStringLiteral("「厂商代码」【公司码】是什么：标识这个条形码是哪个公司的"),
    QStringLiteral("厂商代码由国家商品条码策进会核发给申请厂商，占四个码，代表申请厂商的号码。"),
    QStringLiteral("产品代码占五个码，系代表单项产品的号码，由厂商自由编定。"),
    QStringLiteral("校正码占一个码，系为防止条码扫描器误读的自我检查。"),
    QStringLiteral("例如："),
    QStringLiteral("699 0001   000001  校验位             6990001000069"),
    QString(),
    QStringLiteral("申请厂商代码："),
    QStringLiteral("如果我们条形码，没到国家相关部门申请，请随便输入公司码。"),
};

} // namespace

// The receipt group takes the left column, and the label and reader groups stack on the right over
// a stretch, which keeps them at the top.
Tpos58set::Tpos58set(ReceiptPrinterSaver saveReceiptPrinter, QWidget *parent)
    : QDialog(parent), m_saveReceiptPrinter(std::move(saveReceiptPrinter))
{
    setObjectName(QStringLiteral("pos58set"));
    setWindowTitle(QStringLiteral("小票打印设置"));
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildReceiptGroup());
    auto *right = new QVBoxLayout;
    right->addWidget(buildLabelGroup());
    right->addWidget(buildReaderGroup());
    right->addStretch();
    columns->addLayout(right);
    btnSave = vcl::button(QStringLiteral("保存设置"), "btnSave", this);
    btnCancel = vcl::button(QStringLiteral("取消"), "btnCancel", this);
    // Neither button becomes the default when it gets focus, so Enter pressed in a field does not
    // save or cancel through them.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // fillFields runs before the connections below are made, so the values it puts into the fields
    // do not go through the cutting slots. A stored code longer than four characters is shown
    // uncut until it is edited.
    fillFields();

    connect(btnReceiptPrinter, &QPushButton::clicked, this,
            [this] { choosePrinter(cbReceiptPrinter, false); });
    connect(btnLabelPrinter, &QPushButton::clicked, this,
            [this] { choosePrinter(cbLabelPrinter, true); });
    // The country prefix field is read-only, so this slot runs only when code sets its text.
    connect(edtCountryPrefix, &QLineEdit::textChanged, this, &Tpos58set::cutCountryPrefix);
    for (QLineEdit *field : {edtCompanyCode, edtLabelWidth, edtLabelHeight})
        connect(field, &QLineEdit::textChanged, this, &Tpos58set::cutCompanyCode);
    connect(btnTestPorts, &QPushButton::clicked, this, &Tpos58set::btnTestPortsClick);
    connect(btnBarcodeHelp, &QPushButton::clicked, this, &Tpos58set::btnBarcodeHelpClick);
    connect(btnSave, &QPushButton::clicked, this, &Tpos58set::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The printer name and the copy counts are taken from MainWindowState as the widgets are created.
// The texts, the check boxes and the logo are set later by fillFields.
QWidget *Tpos58set::buildReceiptGroup()
{
    auto *group = named(new QGroupBox(QStringLiteral("消费小票打印设置"), this), "gbReceipt");
    const SystemOptionValues &options = MainWindowState.SystemOptions;
    cbReceiptPrinter = printerField("cbReceiptPrinter",
                                    MainWindowState.PrinterSettings.ReceiptPrinterName, group);
    btnReceiptPrinter = vcl::button(QStringLiteral("..."), "btnReceiptPrinter", group);
    edtCountCardCopies = copiesBox("edtCountCardCopies", options.CountCardCopies, group);
    edtRechargeCopies = copiesBox("edtRechargeCopies", options.RechargeCopies, group);
    edtConsumptionCopies = copiesBox("edtConsumptionCopies", options.ConsumptionCopies, group);
    edtLabelCopies = copiesBox("edtLabelCopies", options.LabelCopies, group);
    edtCompanyName = named(new QLineEdit(group), "edtCompanyName");
    memContact = named(new QPlainTextEdit(group), "memContact");
    memClosing = named(new QPlainTextEdit(group), "memClosing");
    // A fixed height of 70 pixels keeps both receipt-footer memos small, and longer text scrolls
    // inside them.
    memContact->setFixedHeight(70);
    memClosing->setFixedHeight(70);
    chkDefaultPrint = named(new QCheckBox(QStringLiteral("默认开启小票打印机"), group),
                            "chkDefaultPrint");
    chkSimpleReceipt = named(
        new QCheckBox(QStringLiteral("简式小票打印（简化小票打印内容）"), group), "chkSimpleReceipt");
    imgLogo = named(new QLabel(group), "imgLogo");
    // The label shows the logo at half its stated size and scales it to fit. A 350 × 200 picture
    // appears as 175 × 100, with the same 7:4 ratio.
    imgLogo->setFixedSize(175, 100);
    imgLogo->setFrameShape(QFrame::Box);
    imgLogo->setScaledContents(true);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("小票打印机："), withButton(cbReceiptPrinter, btnReceiptPrinter));
    form->addRow(QStringLiteral("计次消费打印份数："), edtCountCardCopies);
    form->addRow(QStringLiteral("充值打印份数："), edtRechargeCopies);
    form->addRow(QStringLiteral("消费打印份数："), edtConsumptionCopies);
    form->addRow(QStringLiteral("条形码打印份数："), edtLabelCopies);
    form->addRow(QStringLiteral("公司名称："), edtCompanyName);
    form->addRow(QStringLiteral("小票底部："), memContact);
    form->addRow(QString(), memClosing);
    form->addRow(new QLabel(QStringLiteral("如果打印出现乱码，请根据警戒线换行。"), group));
    form->addRow(chkDefaultPrint);
    form->addRow(chkSimpleReceipt);
    auto *logoNotes = new QVBoxLayout;
    for (const QString &note : {QStringLiteral("Logo图片大小：350 X 200"),
                                QStringLiteral("Log图片设置：替换images目录"),
                                QStringLiteral("下的printlogo.bmp")})
        logoNotes->addWidget(new QLabel(note, group));
    auto *logo = new QHBoxLayout;
    logo->addWidget(imgLogo);
    logo->addLayout(logoNotes);
    form->addRow(logo);
    return group;
}

// The bar scale offers "1" to "6". The text of the chosen item is stored as LabelPrintMode when
// saving.
QWidget *Tpos58set::buildLabelGroup()
{
    auto *group = named(new QGroupBox(QStringLiteral("条形码打印设置"), this), "gbLabel");
    cbLabelPrinter = printerField("cbLabelPrinter",
                                  MainWindowState.PrinterSettings.LabelPrinterName, group);
    btnLabelPrinter = vcl::button(QStringLiteral("..."), "btnLabelPrinter", group);
    edtCountryPrefix = named(new QLineEdit(group), "edtCountryPrefix");
    // Read-only, so the prefix is only what fillFields shows, "690" when nothing is stored.
    edtCountryPrefix->setReadOnly(true);
    edtCompanyCode = named(new QLineEdit(group), "edtCompanyCode");
    edtLabelWidth = named(new QLineEdit(group), "edtLabelWidth");
    edtLabelHeight = named(new QLineEdit(group), "edtLabelHeight");
    cbBarScale = named(new QComboBox(group), "cbBarScale");
    cbBarScale->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    btnBarcodeHelp = vcl::button(QStringLiteral("关于条形码"), "btnBarcodeHelp", group);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("条码打印机："), withButton(cbLabelPrinter, btnLabelPrinter));
    form->addRow(QStringLiteral("国码"), edtCountryPrefix);
    form->addRow(QStringLiteral("公司码"), withButton(edtCompanyCode, btnBarcodeHelp));
    form->addRow(QStringLiteral("纸张宽度"), edtLabelWidth);
    form->addRow(QStringLiteral("纸张高度"), edtLabelHeight);
    form->addRow(QStringLiteral("条码大小"), cbBarScale);
    return group;
}

// The port combo box's index, 0 to 3 for com1 to com4, is what gets saved as the reader port. Only
// one baud rate is offered.
QWidget *Tpos58set::buildReaderGroup()
{
    auto *group = named(new QGroupBox(QStringLiteral("IC读卡器串口设置"), this), "gbReader");
    cbReaderPort = named(new QComboBox(group), "cbReaderPort");
    cbReaderPort->addItems({QStringLiteral("com1"), QStringLiteral("com2"), QStringLiteral("com3"),
                            QStringLiteral("com4")});
    cbBaudRate = named(new QComboBox(group), "cbBaudRate");
    cbBaudRate->addItem(QStringLiteral("9600"));
    btnTestPorts = vcl::button(QStringLiteral("检测端口"), "btnTestPorts", group);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("串口："), withButton(cbReaderPort, btnTestPorts));
    form->addRow(QStringLiteral("串口频率"), cbBaudRate);
    return group;
}

// The receipt texts come from the layout read under Session.AppPath. A null logo leaves the label
// empty and framed.
void Tpos58set::fillFields()
{
    const ReceiptLayout layout = ReadReceiptLayout(Session.AppPath);
    edtCompanyName->setText(layout.Title);
    memContact->setPlainText(layout.ContactLines.join(u'\n'));
    memClosing->setPlainText(layout.ClosingLines.join(u'\n'));
    if (!layout.Logo.isNull())
        imgLogo->setPixmap(QPixmap::fromImage(layout.Logo));
    chkDefaultPrint->setChecked(ReceiptPrintedByDefault(Session.AppPath, ReceiptDefaultRule::Exact));
    // A style value of 2 means the simple receipt, and every other value leaves the box unchecked.
    // This is the same 2 or 1 that saving writes.
    chkSimpleReceipt->setChecked(MainWindowState.ReceiptStyle == 2);
    const PrinterSettingValues &settings = MainWindowState.PrinterSettings;
    // An empty stored prefix or code shows the same defaults that saving falls back to, "690" and
    // "0001".
    edtCountryPrefix->setText(settings.CountryPrefix.isEmpty() ? QStringLiteral("690")
                                                               : settings.CountryPrefix);
    edtCompanyCode->setText(settings.CompanyCode.isEmpty() ? QStringLiteral("0001")
                                                           : settings.CompanyCode);
    edtLabelWidth->setText(settings.LabelWidth);
    edtLabelHeight->setText(settings.LabelHeight);
    // A scale that is no number in the list shows the first.
    cbBarScale->setCurrentIndex(std::max(0, cbBarScale->findText(settings.LabelPrintMode.trimmed())));
    // Out-of-range port numbers are pulled into 0 to 3. For example, 7 selects com4 and -1 selects
    // com1.
    cbReaderPort->setCurrentIndex(
        std::clamp(MainWindowState.SystemOptions.CardReaderPort, 0, cbReaderPort->count() - 1));
}

// The dialog opens with the field's current name preselected. Cancelling leaves the field
// untouched. An accepted dialog that gives back no name clears the field only when clearOnFailure
// is set, which the label printer does and the receipt printer does not.
void Tpos58set::choosePrinter(QComboBox *field, bool clearOnFailure)
{
    QPrinter printer;
    if (!field->currentText().isEmpty())
        printer.setPrinterName(field->currentText());
    QPrintDialog dialog(&printer, this);
    if (vcl::ShowModal(&dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.printer()->printerName();
    if (!chosen.isEmpty())
        field->setCurrentText(chosen);
    else if (clearOnFailure)
        field->setCurrentText(QString());
}

void Tpos58set::cutCountryPrefix()
{
    // Cutting "6901" to "690" fires textChanged again. That second call finds three characters and
    // stops, so there is no loop.
    if (edtCountryPrefix->text().size() > 3)
        edtCountryPrefix->setText(edtCountryPrefix->text().left(3));
}

void Tpos58set::cutCompanyCode()
{
    // For example, "000123" becomes "0001". The repeated signal after setText finds four
    // characters and does nothing.
    if (edtCompanyCode->text().size() > 4)
        edtCompanyCode->setText(edtCompanyCode->text().left(4));
}

void Tpos58set::btnBarcodeHelpClick()
{
    // The help window is a local shown modally, so it is destroyed when the user closes it.
    TFormnews news(this);
    news.setWindowTitle(QStringLiteral("条形码知识"));
    news.bsSkinMemo1->setReadOnly(true);
    news.bsSkinMemo1->setPlainText(BarcodeHelpLines.join(u'\n'));
    vcl::ShowModal(&news);
}

void OpenReceiptPrinterSettings(QWidget &window)
{
    // Does nothing over any window that is not a TFmMain, because the saver needs its
    // SaveReceiptPrinterName.
    auto *main = qobject_cast<TFmMain *>(&window);
    if (!main)
        return;
    // The lambda keeps a raw pointer to main. This is sound because the dialog lives on the stack
    // and ends before this function returns.
    Tpos58set settings([main](const QString &name) { return main->SaveReceiptPrinterName(name); },
                       &window);
    vcl::ShowModal(&settings);
}
