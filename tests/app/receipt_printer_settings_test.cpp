/*
 * Tests the receipt printer settings window: its defaults, what Save writes, input checks, the
 * card reader port test and the barcode help. The fixture opens the databases, puts the module in
 * the global dmSMS and starts the session. Each window is built with a save callback that records
 * the chosen printer name and stores it as the print_name system value. Typing goes through posted
 * key events, so the window's own input limits apply. The stored settings are then read back from
 * the system values and from files under the home images folder. A PDF printer is also used to
 * check that a composed receipt prints with the saved texts.
 */
#include "app/printer_settings/Tpos58set.h"
#include "app/system_options.h"
#include "data/member_card_reading.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "platform/printing/pdf_printers.h"
#include "platform/vcl/TFormnews.h"
#include "sales/Thycz.h"
#include "sales/TuFmhyjc.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/count_card_receipt.h"
#include "sales/receipt_layout.h"
#include "sales/receipt_printing.h"
#include "tests/support/database_fixture.h"
#include "tests/support/member_cards.h"
#include "tests/support/queued_input.h"
#include "tests/support/tool_output.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

class ReceiptPrinterSettingsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Session.SessionStarted = true;
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order before the base fixture tears down.
        Session.SessionStarted = false;
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    std::unique_ptr<Tpos58set> openWindow()
    {
        // The callback's return value, from WriteSystemValue, is what the window gets back from
        // saving the printer.
        auto window = std::make_unique<Tpos58set>([this](const QString &name) {
            m_savedPrinter = name;
            return WriteSystemValue(QStringLiteral("print_name"), name);
        });
        window->show();
        return window;
    }

    static void retype(QLineEdit *box, const QString &text)
    {
        // The whole old text is selected, so the first typed character replaces it. For empty
        // text, Delete clears the selection.
        box->selectAll();
        for (const QChar character : text)
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier,
                                                           QString(character)));
        if (text.isEmpty())
            QCoreApplication::postEvent(
                box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
        QCoreApplication::processEvents();
    }

    QByteArray fileBytes(const char *name)
    {
        QFile file(homePath(QStringLiteral("images/")) + QLatin1String(name));
        // A file that cannot be opened gives the marker "<missing>", so it never compares equal to
        // an expected text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QString m_savedPrinter = QStringLiteral("<none>");
};

TEST_F(ReceiptPrinterSettingsTest, OpensWithDefaultsAndCutsTheCompanyCodeWhileTyping)
{
    // With the prefix and code cleared, the window shows 690 and 0001.
    MainWindowState.PrinterSettings.CountryPrefix.clear();
    MainWindowState.PrinterSettings.CompanyCode.clear();
    MainWindowState.PrinterSettings.LabelPrintMode = QStringLiteral("x");
    // Port 2 shows as com3.
    MainWindowState.SystemOptions.CardReaderPort = 2;
    const auto window = openWindow();
    EXPECT_EQ(window->edtCountryPrefix->text(), QStringLiteral("690"));
    EXPECT_EQ(window->edtCompanyCode->text(), QStringLiteral("0001"));
    EXPECT_EQ(window->cbBarScale->currentText(), QStringLiteral("1"));
    EXPECT_EQ(window->cbReaderPort->currentText(), QStringLiteral("com3"));
    EXPECT_EQ(window->cbBaudRate->currentText(), QStringLiteral("9600"));
    EXPECT_TRUE(window->memContact->toPlainText().isEmpty());
    EXPECT_TRUE(window->edtCountryPrefix->isReadOnly());
    // The fifth digit is dropped while typing, so 12345 ends as 1234.
    retype(window->edtCompanyCode, QStringLiteral("12345"));
    EXPECT_EQ(window->edtCompanyCode->text(), QStringLiteral("1234"));
    window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/receipt_printer_settings.png"));
}

TEST_F(ReceiptPrinterSettingsTest, SaveWritesEveryValueAndTheReceiptsFollowAtOnce)
{
    const auto window = openWindow();
    window->cbReceiptPrinter->setCurrentText(QStringLiteral("小票机"));
    window->edtCountCardCopies->setValue(0);
    window->edtRechargeCopies->setValue(2);
    window->edtCompanyName->setText(QStringLiteral("好运便利店"));
    window->memContact->setPlainText(QStringLiteral("电话：12345\n地址：北街1号"));
    window->memClosing->setPlainText(QStringLiteral("谢谢惠顾"));
    window->chkDefaultPrint->setChecked(false);
    window->chkSimpleReceipt->setChecked(false);
    window->cbBarScale->setCurrentText(QStringLiteral("2"));
    window->cbReaderPort->setCurrentIndex(1);
    // The label width and height are left empty. They are stored as 300 and 100.
    retype(window->edtLabelWidth, QString());
    retype(window->edtLabelHeight, QString());
    QueuedClick(window->btnSave);

    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("保存成功。")});
    EXPECT_EQ(window->result(), int(QDialog::Accepted));
    EXPECT_EQ(m_savedPrinter, QStringLiteral("小票机"));
    EXPECT_EQ(fileBytes("tit.ini"), QStringLiteral("好运便利店").toUtf8());
    EXPECT_EQ(fileBytes("lxfs.ini"), QStringLiteral("电话：12345\n地址：北街1号").toUtf8());
    EXPECT_EQ(fileBytes("endstr.ini"), QStringLiteral("谢谢惠顾").toUtf8());
    EXPECT_EQ(fileBytes("xpdy.ini"), QByteArray("0"));
    QStringList stored;
    // The keys are read in this order and joined with commas, so the expected string lists their
    // values in the same order.
    for (const char *key : {"p1", "p2", "I1", "print_name_tmgm", "print_name_tmgsm",
                            "print_name_tmw", "print_name_tmh", "print_name_setp", "print_jhdyj"})
        stored << ReadSystemValue(QLatin1String(key));
    // The joined values hold the 0 and 2 copy counts, the 690 and 0001 defaults, the 300 and 100
    // label sizes and the bar scale of 2.
    EXPECT_EQ(stored.join(u','), QStringLiteral("0,2,1,690,0001,300,100,2,1"));
    EXPECT_EQ(MainWindowState.SystemOptions.CountCardCopies, 0);
    // Combo index 1 is kept as reader port 1.
    EXPECT_EQ(MainWindowState.SystemOptions.CardReaderPort, 1);
    EXPECT_EQ(MainWindowState.PrinterSettings.LabelHeight, QStringLiteral("100"));
    EXPECT_EQ(MainWindowState.ReceiptStyle, 1);
    // Saving writes one line to the operation log.
    EXPECT_EQ(text(QStringLiteral("SELECT cznr FROM syslog")), QStringLiteral("设置小票打印。"));

    // The sales windows open with their print box clear.
    Thycz recharge(*m_module);
    TuFmhyjc countCard(*m_module);
    TuFmuCustomXF checkout;
    checkout.FormCreate();
    EXPECT_FALSE(recharge.chkPrint->isChecked());
    EXPECT_FALSE(countCard.chkPrint->isChecked());
    EXPECT_FALSE(checkout.bsSkinCheckRadioBox6->isChecked());

    // A receipt of 0 copies prints once, with the saved texts.
    const QString pdf = homePath(QStringLiteral("saved.pdf"));
    printing::PdfPrinters printers;
    printers.addPrinter(QStringLiteral("小票机"), pdf);
    CountCardFacts facts;
    facts.uses = QStringLiteral("1");
    const Receipt receipt = ComposeCountCardReceipt(
        Session.AppPath, MainWindowState.SystemOptions.CountCardCopies, facts);
    ASSERT_EQ(PrintReceipt(receipt, QStringLiteral("小票机"), nullptr), ReceiptPrintResult::Printed);
    // All whitespace is stripped, so a text is found even when the PDF layout breaks it across
    // lines.
    const QString page = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                             .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char16_t *line : {u"好运便利店", u"电话：12345", u"地址：北街1号", u"谢谢惠顾"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(
        QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

TEST_F(ReceiptPrinterSettingsTest, ALabelSizeOrCompanyCodeThatIsNoNumberIsRefusedWithNothingWritten)
{
    const struct {
        // A pointer to a member picks which line edit of each new window the case types into.
        QLineEdit *Tpos58set::*field;
        const char16_t *typed;
        const char16_t *message;
    } cases[] = {{&Tpos58set::edtLabelWidth, u"3a", u"纸张宽度必须是整数！"},
                 {&Tpos58set::edtLabelHeight, u"1.5", u"纸张高度必须是整数！"},
                 {&Tpos58set::edtCompanyCode, u"12a", u"公司码只能是数字！"}};
    for (const auto &test : cases) {
        // Names the failing case by its expected message.
        SCOPED_TRACE(QString::fromUtf16(test.message).toStdString());
        // Each case gets a fresh window, so one case's typing cannot affect the next.
        const auto window = openWindow();
        m_dialogs.clear();
        retype((*window).*test.field, QString::fromUtf16(test.typed));
        QueuedClick(window->btnSave);
        EXPECT_EQ(m_dialogs.texts(), QStringList{QString::fromUtf16(test.message)});
        // The window stays open after a refused save.
        EXPECT_TRUE(window->isVisible());
    }
    // No case got far enough to write the settings file or the company name file.
    EXPECT_FALSE(QFile::exists(homePath(QStringLiteral("system.ini"))));
    EXPECT_FALSE(QFile::exists(homePath(QStringLiteral("images/tit.ini"))));
}

TEST_F(ReceiptPrinterSettingsTest, ThePortTestTriesEveryPortAndTheNextReadUsesTheSetPort)
{
    // A reader on port 1 shows up in the test text as com2, matching port 2 showing as com3 in the
    // first test.
    PlugCardReader(1, MemberCardImage(QStringLiteral("HY-B02")));
    MainWindowState.SystemOptions.CardReaderPort = 1;
    const auto window = openWindow();
    QueuedClick(window->btnTestPorts);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("COM1失败\ncom2 OK\nCOM3失败\nCOM4失败")});
    // The port test leaves the handle at -100.
    EXPECT_EQ(MainWindowState.CardReaderHandle, -100);
    // The next card read uses the set port and returns the plugged card.
    EXPECT_EQ(ReadMemberCard(MemberWrongCardText), std::optional<QString>(QStringLiteral("HY-B02")));

    bool helpShown = false;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *news = qobject_cast<TFormnews *>(dialog);
        // The help counts as shown only when the dialog is a TFormnews with the expected title and
        // the text opens with the EAN13 heading.
        helpShown = news && news->windowTitle() == QStringLiteral("条形码知识") &&
                    news->bsSkinMemo1->toPlainText().startsWith(QStringLiteral(" EAN13码 标准条形码："));
        if (news)
            news->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/barcode_help.png"));
        return int(QDialog::Rejected);
    });
    QueuedClick(window->btnBarcodeHelp);
    EXPECT_TRUE(helpShown);
}

} // namespace
