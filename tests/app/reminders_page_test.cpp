/*
 * Tests the reminders page of the main window over a database fixture with a fixed clock. Each
 * test seeds Custom rows whose date columns sit a chosen number of days from Today, then builds
 * the window and brings a sheet forward. It then drives combo boxes, grids, menu items and the
 * modal dialogs for number lists and message templates. Results are read back from the sheet
 * grids' query models, the OtherPara row, config.ini in the account folder and the in-memory
 * settings. A modal dialog must be queued through onDialog or m_dialogs before the click that
 * opens it.
 */
#include "app/login_seam.h"
#include "app/TFmMain.h"
#include "core/datetime_text.h"
#include "core/ini_file.h"
#include "core/sms_config.h"
#include "data/sql_statement.h"
#include "messaging/reminders/TFmBirthdayMSG.h"
#include "messaging/reminders/TFmMobileSetup.h"
#include "messaging/reminders/TRemindersPage.h"
#include "messaging/reminders/reminders_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "tests/support/database_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Every seeded date is relative to this day and the clock is set to it, so the "days ahead" counts
// in the tests are exact.
const QDate Today(2026, 12, 12);

// The main window with the SMS and reminders areas over an open account v100.
class RemindersPageTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_clock.set(QDateTime(Today, QTime(9, 30)));
        Session.SmsPassword = QStringLiteral("secret");
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // The procedure runs when the window logs in and copies m_hideNumbers into the window
        // state at that moment, so a test must set m_hideNumbers before showWindow.
        setLoginProcedure([this](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            Session.SmsPassword = QStringLiteral("secret");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
            MainWindowState.HideNumbers = m_hideNumbers;
            return true;
        });
        // Each test runs in a process of its own, so the extensions are added once.
        AttachSmsArea();
        AttachRemindersArea();
    }

    void TearDown() override
    {
        // The window is destroyed first, while dmSMS and the module it was built over still exist.
        m_window.reset();
        setLoginProcedure(nullptr);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // Adds the name and mobile to the caller's extra columns and inserts one Custom row; values is
    // a copy, so the caller's list is untouched.
    void addMember(const QString &name, const QString &mobile,
                   std::vector<std::pair<QString, QVariant>> values)
    {
        values.push_back({QStringLiteral("khmc"), name});
        values.push_back({QStringLiteral("sj"), mobile});
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), values);
    }

    // A column set N days from Today in the stored date form, e.g. dateIn("hydq", 10) for an
    // expiry ten days ahead.
    static std::pair<QString, QVariant> dateIn(const char *column, int days)
    {
        return {QString::fromLatin1(column), datetime::StoredDate(Today.addDays(days))};
    }

    // Builds, logs in and shows the window.
    void showWindow()
    {
        m_window = std::make_unique<TFmMain>();
        m_window->FormCreate();
        m_window->show();
        // The page is looked up only after FormCreate has built the window and run the login.
        m_page = m_window->findChild<TRemindersPage *>();
        ASSERT_NE(m_page, nullptr);
    }

    // Brings a sheet of the reminders tab to the front, laid out as the user sees it.
    void showSheet(TRemindersPage::Sheet sheet)
    {
        m_window->bsSkinPageControl1->setCurrentWidget(
            m_window->page(QStringLiteral("bsSkinTabSheet11")));
        m_page->pcAutoSend->setCurrentIndex(sheet);
        m_window->resize(1100, 700);
        // Processing events lets the resize, and any refresh the sheet change posts, take effect
        // before the test reads the grid.
        QApplication::processEvents();
    }

    // Sets columns of the OtherPara row as the login would have found them.
    void storeOtherPara(const QString &assignments, const QVariantList &values)
    {
        m_module->ExecSql(QStringLiteral("UPDATE OtherPara SET ") + assignments, values);
        // The module's query is reopened so it holds the new values, as it would had the login
        // read them.
        m_module->qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
    }

    // The khmc of each row in the sheet's grid, in model order; empty if the grid's model is not a
    // query model.
    QStringList names(TRemindersPage::Sheet sheet) const
    {
        auto *model = qobject_cast<QSqlQueryModel *>(m_page->grids[sheet]->model());
        QStringList result;
        for (int row = 0; model && row < model->rowCount(); ++row)
            result << model->record(row).value(QStringLiteral("khmc")).toString();
        return result;
    }

    void selectRow(QTableView *grid, int row)
    {
        // The first visual column need not be logical column 0 when columns are hidden or moved,
        // so the click goes to whichever column is shown first.
        const int firstShown = grid->horizontalHeader()->logicalIndex(0);
        const QRect cell = grid->visualRect(grid->model()->index(row, firstShown));
        // Ctrl makes each click add its row to the selection instead of replacing it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }

    QPushButton *button(const char *name) const
    {
        return m_page->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    QString storedColumn(const QString &column)
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT %1 FROM OtherPara").arg(column));
        // An empty table yields "<no row>", so a missing row shows in the failure message rather
        // than as an empty string.
        return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
    }

    QString configValue(const char *key) const
    {
        IniFile config(accountFolder() + QStringLiteral("config.ini"));
        return config.readString(QStringLiteral("system"), QString::fromLatin1(key),
                                 QStringLiteral("<none>"));
    }

    // Queues a modal that runs the steps on the dialog of the given type.
    template <typename Dialog>
    void onDialog(std::function<void(Dialog &)> steps)
    {
        m_dialogs.queueModal([steps](QDialog *form) {
            auto *dialog = qobject_cast<Dialog *>(form);
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                steps(*dialog);
            // The result set by whichever button the steps pressed is what the modal call returns.
            return form->result();
        });
    }

    bool m_hideNumbers = false;
    std::unique_ptr<TFmMain> m_window;
    // Points into the window and is not owned; it is valid only while m_window lives.
    TRemindersPage *m_page = nullptr;
};

TEST_F(RemindersPageTest, ThirtyDaysOnTheCustomDateSheetStoresThirtyAndListsTheDaysBefore)
{
    // Members 29 and 30 days ahead sit either side of the 30-day bound.
    addMember(QStringLiteral("二十九天"), QStringLiteral("13900000029"), {dateIn("zdysj", 29)});
    addMember(QStringLiteral("三十天"), QStringLiteral("13900000030"), {dateIn("zdysj", 30)});
    showWindow();
    showSheet(TRemindersPage::CustomDate);
    QComboBox *box = m_page->cboCustomdateBeforeXDay;
    EXPECT_EQ(box->itemText(1), QStringLiteral("3  天内"));
    box->setFocus();
    // Four Down presses move the combo to the 30-day entry, each changing the selection as a
    // user's would.
    for (int step = 0; step < 4; ++step)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), QStringLiteral("30天内"));
    EXPECT_EQ(SmsConfig.CustomdateBeforeXDay, 30);
    EXPECT_EQ(configValue("CustomdateBeforeXDay"), QStringLiteral("30"));
    // Only the 29-day member is listed, so the sheet takes dates less than 30 days ahead.
    EXPECT_EQ(names(TRemindersPage::CustomDate), QStringList{QStringLiteral("二十九天")});
    EXPECT_EQ(m_page->countLabels[TRemindersPage::CustomDate]->text(), QStringLiteral("1"));
}

TEST_F(RemindersPageTest, ImportAddsTheSelectedStoredNumbersOfTheVisibleSheetInTheChosenMode)
{
    for (int index = 1; index <= 3; ++index)
        addMember(QStringLiteral("到期%1").arg(index), QStringLiteral("1380000000%1").arg(index),
                  {dateIn("hydq", 0)});
    addMember(QStringLiteral("寿星"), QStringLiteral("13700000000"), {dateIn("sr", 0)});
    showWindow();
    // Selecting every birthday row first shows that the import takes the selection of the visible
    // sheet only, not of another grid.
    m_page->grids[TRemindersPage::Birthday]->selectAll();
    showSheet(TRemindersPage::Expiry);
    QTableView *grid = m_page->grids[TRemindersPage::Expiry];
    ASSERT_EQ(grid->model()->rowCount(), 3);
    auto *sendPage = m_window->findChild<TSmsSendPage *>();
    ASSERT_NE(sendPage, nullptr);

    // Nothing selected: the message, nothing changes.
    sendPage->lbTelphone->addItem(QStringLiteral("13900000009"));
    m_page->MenuItem25->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("你没有选择要导入的客户资料，可以右键全选！"));
    // The number already in the list stays, and the reminders tab remains in front.
    EXPECT_EQ(sendPage->lbTelphone->count(), 1);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet11")));

    selectRow(grid, 0);
    selectRow(grid, 2);
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 2);
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    // The expected numbers come from the model rows, so the check does not depend on the order the
    // query returns.
    const QString first = model->record(0).value(QStringLiteral("sj")).toString();
    const QString third = model->record(2).value(QStringLiteral("sj")).toString();
    m_page->MenuItem25->trigger();
    QStringList numbers;
    for (int row = 0; row < sendPage->lbTelphone->count(); ++row)
        numbers << sendPage->lbTelphone->item(row)->text();
    // Imported numbers are appended after the one already listed, in row order.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("13900000009"), first, third}));
    EXPECT_FALSE(sendPage->PersonalisedMode);
    EXPECT_EQ(sendPage->pnlTelStat->text(), QStringLiteral("共 3 条。"));
    // A successful import switches to the send tab.
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet3")));

    // Personalised: the switch asks about the ordinary numbers and empties the list first;
    // the imported numbers come after it.
    showSheet(TRemindersPage::Expiry);
    // Answers Yes to the question the switch to personalised mode asks about the ordinary numbers.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_page->MenuItem27->trigger();
    numbers.clear();
    for (int row = 0; row < sendPage->lbTelphone->count(); ++row)
        numbers << sendPage->lbTelphone->item(row)->text();
    EXPECT_EQ(numbers, (QStringList{first, third}));
    EXPECT_TRUE(sendPage->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("gx"));
}

TEST_F(RemindersPageTest, NumberDialogKeepsTheInMemoryListAsTheLoaderReadsIt)
{
    showWindow();
    showSheet(TRemindersPage::Birthday);
    onDialog<TFmMobileSetup>([](TFmMobileSetup &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("提醒号码设置"));
        // Mixed CRLF and LF line ends plus a trailing newline; the saved list must hold two
        // numbers and no empty entry.
        dialog.bsSkinDBMemo1->setPlainText(QStringLiteral("13800000001\r\n13800000002\n"));
        QTest::mouseClick(dialog.bsSkinButton1, Qt::LeftButton);
    });
    QTest::mouseClick(button("bsSkinButton63"), Qt::LeftButton);
    const QStringList inMemory = AccountSettings.BirthdayMobileList;
    EXPECT_EQ(inMemory, (QStringList{QStringLiteral("13800000001"), QStringLiteral("13800000002")}));
    // Clearing the in-memory list and reloading from the reopened OtherPara query shows that the
    // saved column parses back to the same list.
    AccountSettings.BirthdayMobileList.clear();
    m_module->qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
    m_module->LoadGreetingTemplates();
    EXPECT_EQ(AccountSettings.BirthdayMobileList, inMemory);
}

TEST_F(RemindersPageTest, PlaceholderMenuInsertsAtTheCaretOfItsOwnColumnOnly)
{
    storeOtherPara(QStringLiteral("CustomDateMSG = ?, zdymsg1 = ?"),
                   {QStringLiteral("自定义提醒"), QStringLiteral("共人")});
    showWindow();
    showSheet(TRemindersPage::CustomDate1);
    onDialog<TFmBirthdayMSG>([](TFmBirthdayMSG &dialog) {
        EXPECT_EQ(dialog.menu->objectName(), QStringLiteral("pmCustomdate"));
        QTextCursor cursor = dialog.bsSkinDBMemo1->textCursor();
        // Position 1 puts the caret between the two characters of the stored zdymsg1 text.
        cursor.setPosition(1);
        dialog.bsSkinDBMemo1->setTextCursor(cursor);
        // The first menu entry is expected to insert <%个数%> at the caret, giving the stored result
        // checked below.
        dialog.menu->actions().at(0)->trigger();
        QTest::mouseClick(dialog.bsSkinButton1, Qt::LeftButton);
    });
    QTest::mouseClick(button("bsSkinButton68"), Qt::LeftButton);
    EXPECT_EQ(storedColumn(QStringLiteral("zdymsg1")), QStringLiteral("共<%个数%>人"));
    EXPECT_EQ(AccountSettings.zdymsg1, QStringLiteral("共<%个数%>人"));
    // The other template column on the same row keeps its value.
    EXPECT_EQ(storedColumn(QStringLiteral("CustomDateMSG")), QStringLiteral("自定义提醒"));
    EXPECT_EQ(AccountSettings.CustomDateMSG, QStringLiteral("自定义提醒"));
}

TEST_F(RemindersPageTest, GreetingLengthCountsPlaceholdersAndTooLongIsStoredWithTheWarning)
{
    showWindow();
    showSheet(TRemindersPage::Birthday);
    // A placeholder followed by 65 copies of one character, enough to trip the 70-character
    // warning.
    const QString tooLong = QStringLiteral("<%联系人.姓名%>") + QString(65, QChar(0x597D));
    onDialog<TFmBirthdayMSG>([&](TFmBirthdayMSG &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("短信内容设置"));
        QStringList items;
        for (QAction *action : dialog.menu->actions())
            items << action->text();
        EXPECT_EQ(items, (QStringList{QStringLiteral("姓名"), QStringLiteral("姓"),
                                      QStringLiteral("名"), QStringLiteral("职位"),
                                      QStringLiteral("称呼")}));
        dialog.bsSkinDBMemo1->setPlainText(QStringLiteral("<%联系人.姓名%>\n生日快乐"));
        // The raw text is 15 characters but the label shows 10, so the placeholder is counted by
        // its own rule rather than by its length.
        EXPECT_EQ(dialog.lblAlert->text(), QStringLiteral("共10字"));
        dialog.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/reminders_greeting_dialog.png"));
        dialog.bsSkinDBMemo1->setPlainText(tooLong);
        EXPECT_EQ(dialog.lblAlert->text(), QStringLiteral("内容超长，应小于70字。"));
        // Saving despite the warning still stores the whole text unchanged.
        QTest::mouseClick(dialog.bsSkinButton1, Qt::LeftButton);
    });
    QTest::mouseClick(button("bsSkinButton64"), Qt::LeftButton);
    EXPECT_EQ(storedColumn(QStringLiteral("Birthday2ClientMsg")), tooLong);
    EXPECT_EQ(AccountSettings.Birthday2ClientMsg, tooLong);
}

TEST_F(RemindersPageTest, CancelLeavesColumnAndInMemoryCopyAsStored)
{
    storeOtherPara(QStringLiteral("BirthDayMSG = ?"), {QStringLiteral("今天有<%个数%>位会员生日")});
    showWindow();
    showSheet(TRemindersPage::Birthday);
    onDialog<TFmBirthdayMSG>([](TFmBirthdayMSG &dialog) {
        // The owner notice is counted as sent for 999 members.
        EXPECT_EQ(dialog.lblAlert->text(), QStringLiteral("共11字"));
        dialog.bsSkinDBMemo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog.bsSkinDBMemo1, QStringLiteral("abc"));
        // Typing reaches the in-memory setting at once, so Cancel has to put back the stored text,
        // as the last two checks confirm.
        EXPECT_EQ(AccountSettings.BirthDayMSG, QStringLiteral("今天有<%个数%>位会员生日abc"));
        QTest::mouseClick(dialog.bsSkinButton2, Qt::LeftButton);
    });
    QTest::mouseClick(button("bsSkinButton59"), Qt::LeftButton);
    EXPECT_EQ(storedColumn(QStringLiteral("BirthDayMSG")), QStringLiteral("今天有<%个数%>位会员生日"));
    EXPECT_EQ(AccountSettings.BirthDayMSG, QStringLiteral("今天有<%个数%>位会员生日"));
}

TEST_F(RemindersPageTest, EitherDialogMakesTheSingleRowOfAnEmptyTable)
{
    showWindow();
    struct Case {
        const char *button;
        const char *column;
    };
    showSheet(TRemindersPage::Points);
    for (const Case &entry :
         {Case{"bsSkinButton73", "JiFenMobiles"}, Case{"bsSkinButton74", "JiFenMSG"}}) {
        // Each case starts from an empty OtherPara, so saving has to create the row rather than
        // update one.
        m_module->ExecSql(QStringLiteral("DELETE FROM OtherPara"));
        // Both dialogs are driven through the same child names, so one handler serves either
        // button.
        m_dialogs.queueModal([](QDialog *form) {
            auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("bsSkinDBMemo1"));
            memo->setPlainText(QStringLiteral("13900000001"));
            QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("bsSkinButton1")),
                              Qt::LeftButton);
            return form->result();
        });
        QTest::mouseClick(button(entry.button), Qt::LeftButton);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM OtherPara")), 1) << entry.column;
        EXPECT_EQ(storedColumn(QString::fromLatin1(entry.column)), QStringLiteral("13900000001"));
    }
}

TEST_F(RemindersPageTest, SwitchFollowsRight24AfterTheSessionStartsAndReportsAnUnwritableFile)
{
    showWindow();
    ASSERT_TRUE(Session.SessionStarted);
    showSheet(TRemindersPage::Birthday);
    auto *box = m_page->findChild<QCheckBox *>(QStringLiteral("chkBirthSMsg"));
    ASSERT_NE(box, nullptr);
    // With the session started and the right not held, the click is refused: message shown, box
    // and setting off, and no key written.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限开启事件提醒短信，请联系管理。"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(SmsConfig.BirthdaySendMsg);
    EXPECT_EQ(configValue("BirthdaySendMsg"), QStringLiteral("<none>"));

    // Before the session starts no right is checked, so the same click turns the switch on and
    // stores 1.
    Session.SessionStarted = false;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(SmsConfig.BirthdaySendMsg);
    EXPECT_EQ(configValue("BirthdaySendMsg"), QStringLiteral("1"));

    // A config.ini that cannot be written: the message, key and box as stored.
    Session.SessionStarted = true;
    Session.OperatorRights[static_cast<int>(Right::ReminderSmsAndPoints)] = true;
    const QString config = accountFolder() + QStringLiteral("config.ini");
    // A directory in place of config.ini makes the write fail.
    ASSERT_TRUE(QFile::remove(config));
    ASSERT_TRUE(QDir().mkdir(config));
    // This click would turn the switch off; after the failed write, the box and SmsConfig keep the
    // on state stored by the previous click.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("设置保存失败，无法写入 config.ini。"));
    EXPECT_TRUE(SmsConfig.BirthdaySendMsg);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(RemindersPageTest, PointsBoundsStoreTheirWholePartAndBoundTheList)
{
    addMember(QStringLiteral("十二分"), QStringLiteral("13900000012"),
              {{QStringLiteral("hyjf"), 12}});
    addMember(QStringLiteral("五十分"), QStringLiteral("13900000050"),
              {{QStringLiteral("hyjf"), 50}});
    addMember(QStringLiteral("百分"), QStringLiteral("13900000100"),
              {{QStringLiteral("hyjf"), 100}});
    showWindow();
    showSheet(TRemindersPage::Points);
    struct Case {
        QDoubleSpinBox *box;
        const char *typed;
        int stored;
        const char *key;
    };
    for (const Case &entry : {Case{m_page->edtjifen, "12.7", 12, "JiFen"},
                              Case{m_page->edtjifen1, "100", 100, "JiFen1"}}) {
        entry.box->selectAll();
        // 12.7 is stored as 12, its whole part, not rounded up; 100 is stored as typed.
        QTest::keyClicks(entry.box, QString::fromLatin1(entry.typed));
        EXPECT_EQ(configValue(entry.key), QString::number(entry.stored)) << entry.key;
    }
    EXPECT_EQ(SmsConfig.JiFen, 12);
    EXPECT_EQ(SmsConfig.JiFen1, 100);
    QTest::mouseClick(m_page->btnRefreshJifen, Qt::LeftButton);
    // Members at exactly 12 and 100 are left out, so only points strictly between the two bounds
    // are listed.
    EXPECT_EQ(names(TRemindersPage::Points), QStringList{QStringLiteral("五十分")});
    EXPECT_EQ(m_page->countLabels[TRemindersPage::Points]->text(), QStringLiteral("1"));
}

TEST_F(RemindersPageTest, FifteenDayLinkShowsTheExpirySheetAndStoresFifteen)
{
    addMember(QStringLiteral("十天"), QStringLiteral("13900000010"), {dateIn("hydq", 10)});
    addMember(QStringLiteral("二十天"), QStringLiteral("13900000020"), {dateIn("hydq", 20)});
    showWindow();
    QLabel *link = m_window->expiryLinks[2];
    // The 15-day link counts only the member ten days ahead.
    EXPECT_EQ(link->text(), QStringLiteral(" 会员到期（1人）(15 天)"));
    // The click brings up the expiry sheet, picks entry 3 of its range combo and stores 15 as the
    // third day setting.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet11")));
    EXPECT_EQ(m_page->pcAutoSend->currentIndex(), int(TRemindersPage::Expiry));
    EXPECT_EQ(m_page->bsSkinComboBox4->currentIndex(), 3);
    EXPECT_EQ(SmsConfig.CustomdateBeforeXDay3, 15);
    EXPECT_EQ(configValue("CustomdateBeforeXDay3"), QStringLiteral("15"));
    EXPECT_EQ(names(TRemindersPage::Expiry), QStringList{QStringLiteral("十天")});
}

TEST_F(RemindersPageTest, HiddenNumbersFollowRight3)
{
    m_hideNumbers = true;
    // Each pass sets the right, then builds a fresh window and checks every sheet of it.
    for (bool mayShow : {false, true}) {
        Session.OperatorRights[static_cast<int>(Right::DeleteMemberAndShowMobile)] = mayShow;
        showWindow();
        for (int sheet = 0; sheet < TRemindersPage::SheetCount; ++sheet) {
            QTableView *grid = m_page->grids[sheet];
            auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
            ASSERT_NE(model, nullptr);
            const int numberColumn = model->record().indexOf(QStringLiteral("sj"));
            ASSERT_GE(numberColumn, 0);
            // Without the right, every sheet hides its mobile column and disables its import
            // button; with it, both are available.
            EXPECT_EQ(grid->isColumnHidden(numberColumn), !mayShow) << sheet;
            EXPECT_EQ(m_page->importButtons[sheet]->isEnabled(), mayShow) << sheet;
        }
        m_window.reset();
        // Set again as SetUp set it before the first build, so the second pass starts from the
        // same session value.
        Session.SmsPassword = QStringLiteral("secret");
    }
}

// More members than a query model reads at once: "全选" and Ctrl+A reach the last of them.
TEST_F(RemindersPageTest, SelectAllImportsEveryRowOfALongList)
{
    constexpr int Members = 600;
    // One transaction keeps the 600 inserts quick.
    RunStatement(m_module->connClient.database(), QStringLiteral("BEGIN"));
    for (int index = 0; index < Members; ++index)
        addMember(QStringLiteral("会员%1").arg(index),
                  QStringLiteral("1380000%1").arg(index, 4, 10, QLatin1Char('0')),
                  {dateIn("hydq", 0)});
    RunStatement(m_module->connClient.database(), QStringLiteral("COMMIT"));
    showWindow();
    auto *sendPage = m_window->findChild<TSmsSendPage *>();
    ASSERT_NE(sendPage, nullptr);

    struct Case {
        TRemindersPage::Sheet sheet;
        bool byKey; // Ctrl+A in the grid instead of "全选"
    };
    for (const Case each : {Case{TRemindersPage::Expiry, false},
                            Case{TRemindersPage::Expiry, true}}) {
        SCOPED_TRACE(testing::Message() << each.sheet << (each.byKey ? " Ctrl+A" : " 全选"));
        sendPage->lbTelphone->clear();
        showSheet(each.sheet);
        QTableView *grid = m_page->grids[each.sheet];
        grid->clearSelection();
        if (each.byKey) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        } else {
            // Queued invocations followed by processEvents run the click and the menu command from
            // the event loop, as a user's would.
            QMetaObject::invokeMethod(m_page->selectAllButtons[each.sheet], &QPushButton::click,
                                      Qt::QueuedConnection);
            QApplication::processEvents();
        }
        QMetaObject::invokeMethod(m_page->MenuItem25, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
        // All 600 numbers must be imported, not only the rows the model had fetched so far; on
        // failure, the row count and last message are printed.
        ASSERT_EQ(sendPage->lbTelphone->count(), Members)
            << grid->model()->rowCount() << " " << m_dialogs.lastText().toStdString();
        // The last member's number, 13800000599, proves the end of the list was reached.
        EXPECT_FALSE(sendPage->lbTelphone
                         ->findItems(QStringLiteral("1380000%1")
                                         .arg(Members - 1, 4, 10, QLatin1Char('0')),
                                     Qt::MatchExactly)
                         .isEmpty());
        EXPECT_EQ(sendPage->pnlTelStat->text(), QStringLiteral("共 %1 条。").arg(Members));
    }
}

TEST_F(RemindersPageTest, BirthdaySheetPicture)
{
    addMember(QStringLiteral("张三"), QStringLiteral("13800138000"),
              {dateIn("sr", 0), {QStringLiteral("xb"), QStringLiteral("男")},
               {QStringLiteral("hykh"), QStringLiteral("A001")}});
    addMember(QStringLiteral("李四"), QStringLiteral("13900139000"),
              {dateIn("sr", 2), {QStringLiteral("xb"), QStringLiteral("女")}});
    showWindow();
    showSheet(TRemindersPage::Birthday);
    m_page->cboBirthdayRange->setFocus();
    // One Down press widens the birthday range so the member two days ahead is listed too.
    QTest::keyClick(m_page->cboBirthdayRange, Qt::Key_Down);
    EXPECT_EQ(m_page->countLabels[TRemindersPage::Birthday]->text(), QStringLiteral("2"));
    QHeaderView *header = m_page->grids[TRemindersPage::Birthday]->horizontalHeader();
    auto *model = m_page->grids[TRemindersPage::Birthday]->model();
    QStringList captions;
    // Captions are taken in visual order and only for shown columns, matching what the user sees.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << model->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("姓名"), QStringLiteral("性别"),
                                     QStringLiteral("手机号码"), QStringLiteral("生日"),
                                     QStringLiteral("会员卡号"), QStringLiteral("积分"),
                                     QStringLiteral("会员到期时间"), QStringLiteral("通信地址")}));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/reminders_birthday_sheet.png"));
}

} // namespace
