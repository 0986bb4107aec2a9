/*
 * Drives the count-card use dialog TuFmhyjc against a member loaded on the desk. It checks how
 * typed use counts are judged, and what a booked use writes to Custom, hycz, xfxx and syslog. It
 * also checks the queued SMS and the printed receipt, and that a refused password or a failed
 * insert leaves every table, the desk and the dialog as they were. Each test loads a member
 * through deskMember, opens the dialog (FillFromDesk copies the desk member in) and books uses
 * through confirm. SetUp fixes the clock, the operator, a PDF-backed receipt printer and an SMS
 * template, so bill numbers, texts and the receipt file are predictable.
 */
#include "core/account_state.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "data/password_hash.h"
#include "platform/printing/pdf_printers.h"
#include "sales/TuFmhyjc.h"
#include "sales/Tqrmm.h"
#include "sales/count_card_use.h"
#include "tests/sales/recharge_fixture.h"
#include "tests/support/tool_output.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

class CountCardWindowTest : public RechargeFixture {
protected:
    void SetUp() override
    {
        RechargeFixture::SetUp();
        // The receipt printer writes into this file, so the receipt's text can be read back with
        // pdftotext and its absence shows that nothing was printed.
        m_pdf = homePath(QStringLiteral("count.pdf"));
        Session.CurrentOperator = QStringLiteral("店长");
        m_printers.addPrinter(QStringLiteral("小票机"), m_pdf);
        MainWindowState.PrinterSettings.ReceiptPrinterName = QStringLiteral("小票机");
        AccountSettings.ConsumptionSmsOn = true;
        // The unit placeholder appears both in <%...%> and in 《%...%》 brackets; the SMS expected
        // after a use shows both filled with 次.
        AccountSettings.ConsumptionSmsTemplate =
            QStringLiteral("<%姓%>先生<%消费时间%>用<%消费金额%><%次/元%>剩<%卡内金额%>《%次/元%》");
        // Bill numbers and the stored use time come from this clock: the expected bill number is
        // XFJC followed by this time written as digits.
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)));
    }

    // A count-card member on the desk.
    qint64 deskMember(const QString &name, const QString &remaining, const QString &password = {})
    {
        // hyje starts at 2 whole units and counts the uses so far: after a use of 3 it reads 50000
        // units, that is 5, while the receipt prints the count before the use, 2. An empty
        // password leaves khmm empty; a given one is stored hashed, and the password prompt is
        // checked against it.
        const qint64 id = addMember(name, QStringLiteral("计次卡"), QStringLiteral("十次卡"),
                                    remaining,
                                    {{QStringLiteral("hyje"), MoneyValue(Money::fromWhole(2))},
                                     {QStringLiteral("khmm"), password.isEmpty()
                                                                  ? QString()
                                                                  : HashPassword(password)}});
        // The dialog fills itself from the desk member, so this load must succeed before
        // openWindow is called.
        EXPECT_TRUE(LoadDeskMemberById(*m_module, int(id)));
        return id;
    }

    std::unique_ptr<TuFmhyjc> openWindow()
    {
        auto window = std::make_unique<TuFmhyjc>(*m_module);
        window->FillFromDesk();
        window->show();
        return window;
    }

    void confirm(TuFmhyjc &window, const QString &uses)
    {
        // The box starts at 1 and one window is reused across calls, so it is cleared before each
        // new count is typed.
        window.edtUses->clear();
        type(window.edtUses, uses);
        QueuedClick(window.bsSkinButton1);
    }

    Money remaining(qint64 id)
    {
        // knje holds money units; fromUnits turns it back into Money so it can be compared with
        // parsed or whole values.
        return Money::fromUnits(scalar(QStringLiteral("SELECT knje FROM Custom WHERE ID = ?"), {id}));
    }

    // Used to show that a refused or failed use left no ledger or bill rows behind.
    qint64 rows(const char *table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }

    QString m_pdf;
    printing::PdfPrinters m_printers;
};

TEST_F(CountCardWindowTest, UsesAreWholeNumbersAboveZeroWithinTheRemainingUses)
{
    const qint64 id = deskMember(QStringLiteral("张三"), QStringLiteral("5.5"));
    const auto window = openWindow();
    EXPECT_EQ(window->edtUses->text(), QStringLiteral("1"));
    // Each message refers to the shared text constant, so a refusal is compared against the exact
    // text the dialog shows.
    const struct {
        const char16_t *typed;
        const QString &message;
    } refused[] = {{u"0", CountCardUsesInvalidText},   {u"-5", CountCardUsesInvalidText},
                   {u"1.5", CountCardUsesInvalidText}, {u"abc", CountCardUsesInvalidText},
                   {u"6", CountCardUsesShortText}};
    for (const auto &test : refused) {
        SCOPED_TRACE(QString::fromUtf16(test.typed).toStdString());
        m_dialogs.clear();
        confirm(*window, QString::fromUtf16(test.typed));
        EXPECT_EQ(m_dialogs.texts(), QStringList{test.message});
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    }
    // After all five refusals nothing moved: the card still holds 5.5 and no hycz or xfxx row
    // exists.
    EXPECT_EQ(remaining(id), Money::parse(u"5.5"));
    EXPECT_EQ(rows("hycz") + rows("xfxx"), 0);
    m_dialogs.clear();
    // 5 is within 5.5, so the use is booked and leaves 5.5 - 5 = 0.5; the remaining count may be
    // fractional.
    confirm(*window, QStringLiteral("5"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{CountCardUseSucceededText});
    EXPECT_EQ(remaining(id), Money::parse(u"0.5"));
}

TEST_F(CountCardWindowTest, AUseMovesTheCardWritesLedgerBillLogAndPrintsTheReceipt)
{
    // An images/xpdy.ini holding 1 under the home folder is what makes the print box start ticked
    // when the dialog opens.
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("images"))));
    QFile xpdy(homePath(QStringLiteral("images/xpdy.ini")));
    ASSERT_TRUE(xpdy.open(QIODevice::WriteOnly));
    xpdy.write("1");
    xpdy.close();
    const qint64 id = deskMember(QStringLiteral("李四"), QStringLiteral("3"));
    // The screen shows a masked number; the SMS goes to the stored one.
    DeskMember().labels.labPhone = QStringLiteral("138****0000");
    const auto window = openWindow();
    EXPECT_TRUE(window->chkPrint->isChecked());
    EXPECT_EQ(window->bsSkinGroupBox1->title(), QStringLiteral("      【计次模式】:当前会员 李四"));
    type(window->memRemark, QStringLiteral("洗车"));
    window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/count_card_window.png"));
    confirm(*window, QStringLiteral("3"));

    EXPECT_EQ(m_dialogs.texts(), QStringList{CountCardUseSucceededText});
    EXPECT_EQ(window->result(), int(QDialog::Accepted));
    // Remaining 3 - 3 = 0, hyje 2 + 3 = 5 uses stored as 50000 units, and xfsj set to the clock's
    // time.
    EXPECT_EQ(text(QStringLiteral("SELECT knje || '|' || hyje || '|' || xfsj FROM Custom WHERE ID = ?"), {id}),
              QStringLiteral("0|50000|2026-12-12 10:20:30"));
    // The ledger row books the deduction as -30000 units (3 uses) against an old balance of 30000;
    // its bz carries the count, the bill number and the remaining 0.
    EXPECT_EQ(text(QStringLiteral("SELECT hykh || '|' || hyid || '|' || hymc || '|' || czje || '|' || "
                                  "sjje || '|' || oldje || '|' || czlx || '|' || bz FROM hycz")),
              QStringLiteral("K-李四|%1|李四|-30000|-30000|30000|手动-计次消费扣款|"
                             "3    单号:XFJC20261212102030    计次消费后剩余：0")
                  .arg(id));
    // In xfxx, hykh holds the member id rather than the card number used in hycz. czy is the
    // member's name, czy1 is the operator set in SetUp, and the remark typed into memRemark lands
    // in bz.
    EXPECT_EQ(text(QStringLiteral("SELECT hykh || '|' || xfje || '|' || dzhje || '|' || czy || '|' || "
                                  "czy1 || '|' || jsrjf || '|' || fdid || '|' || xffs || '|' || bz "
                                  "FROM xfxx")),
              QStringLiteral("%1|30000|30000|李四|店长|0|XFJC20261212102030|计次卡|洗车").arg(id));
    EXPECT_EQ(text(QStringLiteral("SELECT cznr FROM syslog")),
              QStringLiteral("计次卡消费：李四  次数 ：3"));
    // The SMS goes to the stored phone, not the masked desk label, with the template filled from
    // this use.
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13800000000"));
    EXPECT_EQ(MainWindowState.PendingSmsText, QStringLiteral("李先生2026年12月12日用3次剩0次"));
    // A booked use unloads the desk member.
    EXPECT_FALSE(DeskMember().loaded());
    // All whitespace is stripped so the checks do not depend on how pdftotext spaces the receipt.
    const QString page = RunTool(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")})
                             .remove(QRegularExpression(QStringLiteral("\\s")));
    qsizetype at = 0;
    // Each line must be found at or after the previous match, so the loop checks presence and
    // order; a missing line gives -1, fails EXPECT_GE and leaves the search position where it was.
    // 已消费次数 shows 2, the hyje before this use.
    for (const char16_t *line : {u"次数消费模式", u"操作员：店长", u"单据编号：XFJC20261212102030",
                                 u"会员卡号：K-李四", u"当前消费次数：3次", u"卡内剩余次数：0次",
                                 u"已消费次数：2次"}) {
        const qsizetype found = page.indexOf(QString::fromUtf16(line), at);
        EXPECT_GE(found, at) << QString::fromUtf16(line).toStdString();
        at = std::max(at, found);
    }
}

TEST_F(CountCardWindowTest, AWrongOrCancelledPasswordChangesNothing)
{
    // This member has a password, so booking a use opens the Tqrmm prompt before anything is
    // written.
    const qint64 id = deskMember(QStringLiteral("王五"), QStringLiteral("4"), QStringLiteral("8888"));
    const auto window = openWindow();
    // answer builds a handler for the next modal dialog: it checks that the prompt names the
    // member, types the given password and closes the prompt with the given result.
    const auto answer = [](const QString &password, int result) {
        return [password, result](QDialog *dialog) {
            auto *prompt = qobject_cast<Tqrmm *>(dialog);
            EXPECT_NE(prompt, nullptr);
            if (prompt) {
                EXPECT_EQ(prompt->Label9->text(), QStringLiteral("王五"));
                prompt->bsSkinEdit1->setText(password);
            }
            return result;
        };
    };
    // The first confirm gets a wrong password accepted, which gives the error message; the second
    // gets the right one but cancelled, which books nothing.
    m_dialogs.queueModal(answer(QStringLiteral("1234"), QDialog::Accepted));
    m_dialogs.queueModal(answer(QStringLiteral("8888"), QDialog::Rejected));
    confirm(*window, QStringLiteral("1"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("会员密码错误,不能消费！")});
    confirm(*window, QStringLiteral("1"));
    // Still one message, so cancelling the prompt adds none.
    EXPECT_EQ(m_dialogs.texts().size(), 1);
    EXPECT_EQ(remaining(id), Money::fromWhole(4));
    EXPECT_EQ(rows("hycz") + rows("xfxx"), 0);
}

TEST_F(CountCardWindowTest, AFailedLedgerRowOrBillRollsBackAndARetryBooksOnce)
{
    const qint64 id = deskMember(QStringLiteral("赵六"), QStringLiteral("4"));
    const auto window = openWindow();
    // Printing is ticked, so the missing receipt file below shows that the failure stopped the
    // print as well.
    window->chkPrint->setChecked(true);
    const struct {
        const char *table;
        const QString &message;
    } failures[] = {{"hycz", CountCardDeductionFailedText}, {"xfxx", CountCardUseFailedText}};
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.table);
        // A temporary trigger that aborts every insert into the table makes the database refuse
        // that row; hycz and xfxx are refused in turn, each with its own message.
        m_module->ExecSql(QStringLiteral("CREATE TEMP TRIGGER refused BEFORE INSERT ON %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(QLatin1String(failure.table)));
        m_dialogs.clear();
        confirm(*window, QStringLiteral("2"));
        // Dropped right after the attempt so the next pass can create a trigger of the same name
        // and the final retry can succeed.
        m_module->ExecSql(QStringLiteral("DROP TRIGGER refused"));
        EXPECT_EQ(m_dialogs.texts(), QStringList{failure.message});
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        // Balance, ledger, bill, log, SMS, receipt and desk label are all unchanged, the dialog
        // stays open and no transaction is left open.
        EXPECT_EQ(remaining(id), Money::fromWhole(4));
        EXPECT_EQ(rows("hycz") + rows("xfxx") + rows("syslog"), 0);
        EXPECT_TRUE(MainWindowState.PendingSmsText.isEmpty());
        EXPECT_FALSE(QFile::exists(m_pdf));
        EXPECT_EQ(DeskMember().labels.knje, QStringLiteral("4"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(m_module->connClient.inTransaction());
    }
    // A retry on the same open dialog books exactly once: 4 - 2 = 2 remaining and one row in each
    // table, so the failed attempts left nothing to repeat.
    confirm(*window, QStringLiteral("2"));
    EXPECT_EQ(remaining(id), Money::fromWhole(2));
    EXPECT_EQ(rows("hycz"), 1);
    EXPECT_EQ(rows("xfxx"), 1);
}
