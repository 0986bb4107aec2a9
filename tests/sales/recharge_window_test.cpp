/*
 * Drives the Thycz recharge window through the fixture's helpers: search loads a member, type and
 * retype fill boxes, QueuedClick presses buttons, and m_dialogs records or answers message, input
 * and modal dialogs. The tests cover how a card scheme sets the paid and credited amounts, how
 * lookups match, which members are refused, the card reader, bonus uses, and the save path. The
 * save tests check the balance, the single hycz ledger row, syslog, the pending SMS and the
 * printed receipt. They also check that a failed ledger insert leaves all of these untouched and
 * that a printer error after the commit keeps the recharge. Amounts in the database are integers
 * in units of four decimals.
 */
#include "core/account_state.h"
#include "core/main_window_state.h"
#include "customers/member_seams.h"
#include "platform/printing/pdf_printers.h"
#include "tests/sales/recharge_fixture.h"
#include "tests/support/member_cards.h"
#include "tests/support/tool_output.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

// One row of the scheme table: what loading a member with this scheme and card kind must show, and
// what typing another paid amount must credit.
struct SchemeCase {
    const char16_t *scheme;
    const char16_t *cardKind;
    const char16_t *paid;
    const char16_t *credited;
    // Expected caption of the credited box, which differs between count cards and stored-value
    // cards.
    const char16_t *creditedCaption;
    // A paid amount typed afterwards and what it credits.
    const char16_t *typed;
    const char16_t *typedCredit;
};

// Turns a char16_t literal from the tables into a QString.
QString u16(const char16_t *value)
{
    return QString::fromUtf16(value);
}

} // namespace

class RechargeWindowTest : public RechargeFixture {
protected:
    // Joins the member's ledger columns with '|', so one comparison checks the whole row.
    QString ledger(qint64 member)
    {
        return text(
            QStringLiteral("SELECT hykh || '|' || hymc || '|' || czje || '|' || sjje || '|' || "
                           "oldje || '|' || czlx || '|' || bz FROM hycz WHERE hyid = ?"),
            {QString::number(member)});
    }
};

TEST_F(RechargeWindowTest, SchemesSetPaidCreditedAndTheRateOfTypedAmounts)
{
    // Worked rates: 80 paid credits 100, so 160 typed credits 200; the count card turns 100 into
    // 10, so 55 gives 5.5; the free card credits 0 for any typed amount.
    const SchemeCase cases[] = {
        {u"十次卡", u"计次卡", u"100", u"10", u"冲入次数：", u"55", u"5.5"},
        {u"十次卡", u"计次卡", u"100", u"10", u"冲入次数：", u"50", u"5"},
        {u"充80送20", u"储值卡", u"80", u"100", u"实际金额：", u"160", u"200"},
        {u"不优惠", u"储值卡", u"100", u"100", u"实际金额：", u"30", u"30"},
        {u"消费100转5元", u"储值卡", u"100", u"100", u"实际金额：", u"40", u"40"},
        {u"免费卡", u"计次卡", u"0", u"10", u"冲入次数：", u"20", u"0"},
    };
    int number = 0;
    for (const SchemeCase &test : cases) {
        SCOPED_TRACE(u16(test.scheme).toStdString() + " " + u16(test.typed).toStdString());
        // Each case gets its own numbered member, so a search never finds one from an earlier
        // case.
        const QString name = QStringLiteral("会员%1号").arg(++number);
        addMember(name, u16(test.cardKind), u16(test.scheme), QStringLiteral("7"));
        Thycz window(*m_module);
        search(window, name);
        EXPECT_EQ(window.khmc->text(), name);
        EXPECT_EQ(window.knye->text(), QStringLiteral("7"));
        // The scheme line is the card kind, six spaces, then the description of the first kyhzl
        // row for that scheme by ID.
        EXPECT_EQ(window.yhfs->text(),
                  u16(test.cardKind) + QStringLiteral("      ") +
                      text(QStringLiteral("SELECT yhsm FROM kyhzl WHERE kmc = ? ORDER BY ID"),
                           {u16(test.scheme)}));
        EXPECT_EQ(window.edtPaid->text(), u16(test.paid));
        EXPECT_EQ(window.edtCredited->text(), u16(test.credited));
        EXPECT_EQ(window.lblCredited->text(), u16(test.creditedCaption));
        // The bonus button is shown only for count cards.
        EXPECT_EQ(window.btnBonus->isVisibleTo(&window), u16(test.cardKind) == u"计次卡");
        retype(window.edtPaid, u16(test.typed));
        EXPECT_EQ(window.edtCredited->text(), u16(test.typedCredit));
    }
}

TEST_F(RechargeWindowTest, AMemberWithoutSchemeAfterABonusMemberCreditsWhatIsPaid)
{
    addMember(QStringLiteral("赵一"), QStringLiteral("储值卡"), QStringLiteral("充80送20"));
    // This scheme name is not set up as a scheme, so this member has no bonus rate to apply.
    addMember(QStringLiteral("钱二"), QStringLiteral("储值卡"), QStringLiteral("已删方案"));
    Thycz window(*m_module);
    search(window, QStringLiteral("赵一"));
    EXPECT_EQ(window.edtCredited->text(), QStringLiteral("100"));
    search(window, QStringLiteral("钱二"));
    EXPECT_EQ(window.khmc->text(), QStringLiteral("钱二"));
    EXPECT_EQ(window.lblKind->text(), QStringLiteral("储值卡"));
    // The paid 80 stays from the member before, but the credited box now equals the paid amount
    // instead of carrying over the earlier member's 80 to 100 rate.
    EXPECT_EQ(window.edtCredited->text(), QStringLiteral("80"));
    retype(window.edtPaid, QStringLiteral("64"));
    EXPECT_EQ(window.edtCredited->text(), QStringLiteral("64"));
    // Only digits reach the amount boxes.
    type(window.edtPaid, QStringLiteral("a.-5"));
    // Of "a.-5", only the 5 is accepted and appended to 64.
    EXPECT_EQ(window.edtPaid->text(), QStringLiteral("645"));
}

TEST_F(RechargeWindowTest, LookupMatchesLiterallyAndNumbersOnlyAtElevenCharacters)
{
    addMember(QStringLiteral("O'Brien"), QStringLiteral("储值卡"), QStringLiteral("不优惠"));
    addMember(QStringLiteral("打50%折"), QStringLiteral("储值卡"), QStringLiteral("不优惠"));
    addMember(QStringLiteral("打5折"), QStringLiteral("储值卡"), QStringLiteral("不优惠"));
    // This member is found only by the eleven-digit mobile number in column sj; the next one only
    // by the phone in column dh.
    addMember(QStringLiteral("孙三"), QStringLiteral("储值卡"), QStringLiteral("不优惠"), QStringLiteral("0"),
              {{QStringLiteral("sj"), QStringLiteral("13912345678")}});
    addMember(QStringLiteral("李四"), QStringLiteral("储值卡"), QStringLiteral("不优惠"), QStringLiteral("0"),
              {{QStringLiteral("dh"), QStringLiteral("01088886666")}});
    int chooserShown = 0;
    // Every modal dialog, such as the chooser for a search with no direct match, is counted and
    // rejected, so nothing loads from it.
    m_dialogs.setDefaultModal([&](QDialog *) {
        ++chooserShown;
        return int(QDialog::Rejected);
    });
    Thycz window(*m_module);
    const struct {
        const char16_t *text;
        const char16_t *loaded;
    } cases[] = {
        {u"O'Brien", u"O'Brien"},  {u"50%", u"打50%折"},
        {u"1391234567", u""},      {u"13912345678", u"孙三"},
        {u"01088886666", u"李四"}, {u"0108888666", u""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(u16(test.text).toStdString());
        chooserShown = 0;
        m_dialogs.clear();
        search(window, u16(test.text));
        // No lookup may raise a message box; a miss only opens the chooser.
        EXPECT_EQ(m_dialogs.texts(), QStringList());
        EXPECT_EQ(window.khmc->text(), u16(test.loaded));
        // The chooser opens exactly once on a miss and never on a direct load.
        EXPECT_EQ(chooserShown, u16(test.loaded).isEmpty() ? 1 : 0);
    }
}

TEST_F(RechargeWindowTest, RefusedMembersStayUnloaded)
{
    addMember(QStringLiteral("默认会员"), QStringLiteral("储值卡"), QStringLiteral("不优惠"));
    addMember(QStringLiteral("周五"), QStringLiteral("无卡会员"), QStringLiteral("不优惠"));
    // An empty card kind is refused with the same message as the card-less kind.
    addMember(QStringLiteral("吴六"), QString(), QStringLiteral("不优惠"));
    addMember(QStringLiteral("郑七"), QStringLiteral("折扣卡"), QStringLiteral("不优惠"));
    const struct {
        const char16_t *name;
        const char16_t *message;
    } cases[] = {
        {u"默认会员", u"【默认会员】为系统默认用户不能充值。"},
        {u"周五", u"【无卡会员】不能充值。"},
        {u"吴六", u"【无卡会员】不能充值。"},
        {u"郑七", u"折扣卡无法储值。"},
    };
    Thycz window(*m_module);
    for (const auto &test : cases) {
        SCOPED_TRACE(u16(test.name).toStdString());
        m_dialogs.clear();
        search(window, u16(test.name));
        EXPECT_EQ(m_dialogs.texts(), QStringList{u16(test.message)});
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        // A refused member leaves the window with no member id.
        EXPECT_EQ(window.memberId(), 0);
    }
    m_dialogs.clear();
    // With no member loaded, saving only shows the prompt to pick a member and writes no ledger
    // row.
    QueuedClick(window.btnSave);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("请选择会员，后在充值。")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), 0);
}

TEST_F(RechargeWindowTest, TheCardReaderLooksTheNumberUp)
{
    addMember(QStringLiteral("王八"), QStringLiteral("储值卡"), QStringLiteral("不优惠"));
    // The reader seam returns a fixed card number instead of reading the port.
    SetMemberCardReader([] { return std::optional<QString>(QStringLiteral("K-王八")); });
    Thycz window(*m_module);
    QueuedClick(window.btnIC);
    // Cleared right after the click, so the following tests reach the port reader and not this
    // fixed number.
    SetMemberCardReader(nullptr);
    EXPECT_EQ(window.khmc->text(), QStringLiteral("王八"));
    EXPECT_EQ(window.edtSearch->text(), QStringLiteral("K-王八"));
}

TEST_F(RechargeWindowTest, TheCardInTheReaderLooksItsMemberUp)
{
    addMember(QStringLiteral("王八"), QStringLiteral("储值卡"), QStringLiteral("不优惠"));
    Thycz window(*m_module);
    QueuedClick(window.btnIC);
    // With no reader plugged in, the first press only reports that the serial port failed to open.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(u"串口打开失败"));
    // A card image on port 0 lets the second press read the number and look up its member.
    PlugCardReader(0, MemberCardImage(QStringLiteral("K-王八")));
    QueuedClick(window.btnIC);
    EXPECT_EQ(window.khmc->text(), QStringLiteral("王八"));
    EXPECT_EQ(window.edtSearch->text(), QStringLiteral("K-王八"));
}

TEST_F(RechargeWindowTest, BonusUsesMarkTheLedgerOnlyWhenTheyDiffer)
{
    // Both members start with 3 uses on the ten-use count card.
    const qint64 same = addMember(QStringLiteral("甲"), QStringLiteral("计次卡"),
                                  QStringLiteral("十次卡"), QStringLiteral("3"));
    const qint64 more = addMember(QStringLiteral("乙"), QStringLiteral("计次卡"),
                                  QStringLiteral("十次卡"), QStringLiteral("3"));
    for (const qint64 member : {same, more}) {
        Thycz window(*m_module);
        window.chkPrint->setChecked(false);
        search(window, member == same ? QStringLiteral("甲") : QStringLiteral("乙"));
        // Each press of the bonus button takes one queued answer: two are refused, and the third
        // sets the total uses.
        m_dialogs.queueInput(QStringLiteral("abc"));
        m_dialogs.queueInput(QStringLiteral("-1"));
        m_dialogs.queueInput(member == same ? QStringLiteral("10") : QStringLiteral("12"));
        for (int attempt = 0; attempt < 3; ++attempt)
            QueuedClick(window.btnBonus);
        EXPECT_EQ(m_dialogs.inputPrompts().last(), QStringLiteral("赠送次数/请输入合计次数："));
        // The texts of m_dialogs are not cleared between members, so the second member sees 4: its
        // own 2 refusals plus the first member's 2.
        EXPECT_EQ(m_dialogs.texts().count(QStringLiteral("请输入不小于0的次数！")),
                  member == same ? 2 : 4);
        QueuedClick(window.btnSave);
    }
    // A total of 10 equals the scheme's default credit, so the kind is left unmarked; the balance
    // goes from 3 to 13.
    EXPECT_EQ(ledger(same), QStringLiteral("K-甲|甲|1000000|100000|30000|手动-计次卡|充值后金额为：13"));
    // A total of 12 differs from the default 10, so the kind records both totals; the balance goes
    // from 3 to 15.
    EXPECT_EQ(ledger(more),
              QStringLiteral("K-乙|乙|1000000|120000|30000|手动-计次卡赠送前为10赠送后为12|"
                             "充值后金额为：15"));
}

TEST_F(RechargeWindowTest, SaveRaisesTheBalanceWritesOneLedgerRowAndPrintsBeforeAndAfter)
{
    const QString pdf = homePath(QStringLiteral("recharge.pdf"));
    printing::PdfPrinters printers;
    printers.addPrinter(QStringLiteral("小票机"), pdf);
    // Receipts go to the PDF printer registered under this name, so the printed text can be read
    // back.
    MainWindowState.PrinterSettings.ReceiptPrinterName = QStringLiteral("小票机");
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("images"))));
    QFile xpdy(homePath(QStringLiteral("images/xpdy.ini")));
    ASSERT_TRUE(xpdy.open(QIODevice::WriteOnly));
    // The file must exist under images before the window opens; its contents are left as they
    // stand.
    xpdy.write(" 1\r\n");
    xpdy.close();
    AccountSettings.RechargeSmsOn = true;
    // The template's placeholders are filled from the member's surname, the recharge time and the
    // credited amount.
    AccountSettings.RechargeSmsTemplate = QStringLiteral("<%姓%>先生<%充值时间%>充值<%充值金额/次数%>");
    // A fixed clock fixes the ledger time, the SMS time and the bill number printed on the
    // receipt.
    m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)));
    const qint64 member = addMember(QStringLiteral("张三"), QStringLiteral("储值卡"),
                                    QStringLiteral("充80送20"), QStringLiteral("12.5"));
    const qint64 empty = addMember(QStringLiteral("空额"), QStringLiteral("储值卡"),
                                   QStringLiteral("不优惠"));

    Thycz window(*m_module);
    window.show();
    EXPECT_TRUE(window.chkPrint->isChecked());
    search(window, QStringLiteral("空额"));
    // An empty paid box stops the save with a prompt, and the window's result stays 0.
    window.edtPaid->clear();
    QueuedClick(window.btnSave);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入充值金额！"));
    EXPECT_EQ(window.result(), 0);
    search(window, QStringLiteral("张三"));
    type(window.memRemark, QStringLiteral("年卡"));
    // Saves a picture of the filled window to the test output folder.
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/recharge_window.png"));
    QueuedClick(window.btnSave);

    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("充值成功。"));
    EXPECT_EQ(window.result(), int(QDialog::Accepted));
    // The start of 12.5 plus the 100 credited for 80 paid gives 112.5, which is 1125000 units.
    EXPECT_EQ(text(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"),
                                    {member}),
              QStringLiteral("1125000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), 1);
    EXPECT_EQ(ledger(member), QStringLiteral("K-张三|张三|800000|1000000|125000|手动-存款优惠|"
                                             "年卡充值后金额为：112.5"));
    EXPECT_EQ(text(QStringLiteral("SELECT khrq FROM hycz")),
              QStringLiteral("2026-12-12 10:20:30"));
    // The log records the paid amount of 80, not the credited 100.
    EXPECT_EQ(text(QStringLiteral("SELECT cznr FROM syslog")),
              QStringLiteral("客户张三充值80"));
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13800000000"));
    // The SMS uses the credited 100 and a date in the template's own format.
    EXPECT_EQ(MainWindowState.PendingSmsText, QStringLiteral("张先生2026年12月12日充值100元"));
    // The text as drawn, blanks and line breaks left out.
    const QString page = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                             .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char16_t *line : {u"会员充值凭证", u"单据编号：XFJC20261212102030", u"会员卡号：K-张三",
                                 u"充值前金额：12.5元", u"充值后金额：", u"112.5元", u"80元",
                                 u"实际金额：100元"})
        EXPECT_TRUE(page.contains(u16(line))) << u16(line).toStdString();
    // The member whose save was refused still has a balance of 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {empty}), 0);
}

TEST_F(RechargeWindowTest, AFailedLedgerAppendChangesNothingAndSendsNothing)
{
    const QString pdf = homePath(QStringLiteral("none.pdf"));
    printing::PdfPrinters printers;
    printers.addPrinter(QStringLiteral("小票机"), pdf);
    MainWindowState.PrinterSettings.ReceiptPrinterName = QStringLiteral("小票机");
    AccountSettings.RechargeSmsOn = true;
    AccountSettings.RechargeSmsTemplate = QStringLiteral("充值<%充值金额/次数%>");
    const qint64 member = addMember(QStringLiteral("张三"), QStringLiteral("储值卡"),
                                    QStringLiteral("不优惠"), QStringLiteral("5"));
    // The trigger aborts every insert into hycz, so the recharge fails after its balance change.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER hycz_refused BEFORE INSERT ON hycz "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Thycz window(*m_module);
    window.chkPrint->setChecked(true);
    search(window, QStringLiteral("张三"));
    QueuedClick(window.btnSave);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("充值失败，请重试！")});
    // The opening balance of 5, which is 50000 units, is unchanged, so the balance update was
    // undone with the failed ledger insert.
    EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {member}), 50000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), 0);
    EXPECT_TRUE(MainWindowState.PendingSmsText.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    // No transaction is left open after the failure.
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

TEST_F(RechargeWindowTest, APrinterFailureAfterTheCommitKeepsTheRecharge)
{
    printing::PdfPrinters printers;
    printers.addPrinter(QStringLiteral("别的打印机"), homePath(QStringLiteral("other.pdf")));
    // The configured receipt printer does not exist among the registered printers, so printing
    // fails after the save.
    MainWindowState.PrinterSettings.ReceiptPrinterName = QStringLiteral("不存在的打印机");
    const qint64 member = addMember(QStringLiteral("张三"), QStringLiteral("储值卡"),
                                    QStringLiteral("不优惠"));
    Thycz window(*m_module);
    window.chkPrint->setChecked(true);
    ASSERT_TRUE(window.chkPrint->isChecked());
    search(window, QStringLiteral("张三"));
    QueuedClick(window.btnSave);
    // Success is reported before the print error, and the recharge stays: a balance of 0 plus 100
    // gives 1000000.
    EXPECT_EQ(m_dialogs.texts(),
              (QStringList{QStringLiteral("充值成功。"), QStringLiteral("小票打印错误！")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {member}), 1000000);
}
