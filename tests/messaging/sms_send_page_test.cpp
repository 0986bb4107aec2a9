/*
 * Drives the SMS send page of a shown TSmsTab against a provider simulator and a test database.
 * The tests check counters, mode switches, batching, personalised and scheduled sends, refusals
 * and database failures, reading results from the dialogs, the simulator's request log and the
 * send tables. SetUp publishes the data module and gateway through the globals dmSMS and
 * WsReqObject, and TearDown clears those globals around destroying their objects, then restores
 * the personalised send pause. Every dialog answer or modal handler is queued on m_dialogs before
 * the click that shows it.
 */
#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "messaging/TWsReqObject.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/sms_page/TFmSendPreview.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "tests/support/database_fixture.h"
#include "tests/support/provider_under_test.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace {

class SmsSendPageTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // Only account v100 exists here, and its balance is large enough that sends of several
        // thousand numbers are not refused for cost.
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "accounts": {"v100": {"pwd": "pass 100", "balance": 100000, "partLen": 70,
                                  "longPartLen": 67, "sigFlag": "1", "signature": "测试店"}},
            "phrases": ["违禁词"]
        })").object());
        // Session and account settings mirror the simulator's v100 entry, so the page's signature
        // and 70-character part length agree with the provider.
        Session.SmsAccount = QStringLiteral("v100");
        Session.SmsPassword = QStringLiteral("pass 100");
        Account.SmsSignature = QStringLiteral("测试店");
        Account.SmsPartLength = 70;
        // A zero pause stops personalised sends from waiting between members; TearDown puts the
        // 100 ms value back.
        PersonalisedSendPause = std::chrono::milliseconds(0);
        m_gateway = std::make_unique<TWsReqObject>();
        WsReqObject = m_gateway.get();
        m_tab = std::make_unique<TSmsTab>();
        m_page = m_tab->sendPage;
        m_tab->resize(1000, 560);
        m_tab->show();
        // Opens the ordinary send mode; ModeSwitchesAskClearAndLayOutThePage relies on
        // PersonalisedMode being false before its first switch.
        m_page->actSendSMSExecute();
    }

    void TearDown() override
    {
        // The tab is destroyed first, while dmSMS and the gateway it may reach still exist.
        m_tab.reset();
        WsReqObject = nullptr;
        m_gateway.reset();
        m_simulator.reset();
        PersonalisedSendPause = std::chrono::milliseconds(100);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // Each number is "139" plus the index zero-padded to eight digits, e.g. first 0 and index 5
    // give 13900000005, so addNumbers(1201) yields 13900000000 through 13900001200.
    void addNumbers(int count, int first = 0)
    {
        for (int index = 0; index < count; ++index)
            m_page->lbTelphone->addItem(
                QStringLiteral("139%1").arg(first + index, 8, 10, QChar(u'0')));
    }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QJsonArray logOf(const QString &operation) const
    {
        QJsonArray entries;
        for (const QJsonValue &entry : m_simulator->log()) {
            if (entry.toObject().value(u"op").toString() == operation)
                entries.append(entry);
        }
        return entries;
    }

    // Returns the Response column in id order, which is the order the rows were inserted.
    QStringList detailResponses(const QString &table)
    {
        QStringList responses;
        QSqlQuery query =
            RunStatement(m_module->connClient.database(),
                         QStringLiteral("SELECT Response FROM %1 ORDER BY id").arg(table));
        while (query.next())
            responses << query.value(0).toString();
        return responses;
    }

    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    std::unique_ptr<TWsReqObject> m_gateway;
    std::unique_ptr<TSmsTab> m_tab;
    TSmsSendPage *m_page = nullptr;
};

TEST_F(SmsSendPageTest, CountersFollowTheTextAndAnEmptySignatureWarnsOnce)
{
    // Typing into the text with an empty signature must raise the default-signature warning
    // exactly once and fill in the default.
    m_page->edtQianMing1->clear();
    QTest::keyClicks(m_page->mmoSmsMessage, QStringLiteral("abc"));
    EXPECT_EQ(m_dialogs.texts().count(QStringLiteral("必须带签名，强制默认为Quenlow公司")), 1);
    EXPECT_EQ(m_page->edtQianMing1->text(), QStringLiteral("Quenlow公司"));
    // The signature counter includes its two brackets: the default's 9 characters plus 2 give 11.
    EXPECT_EQ(m_page->pnlQianMingLen->text(), QStringLiteral("签名 11 字"));

    m_page->edtQianMing1->setText(QStringLiteral("测试店"));
    // With the signature "测试店" (3 + 2 brackets = 5), 66 content characters make 71, one over the
    // 70-character part. That gives two parts, the second holding only the closing bracket.
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("好").repeated(66));
    EXPECT_EQ(m_page->pnlContentLen->text(), QStringLiteral("内容 66 字"));
    EXPECT_EQ(m_page->pnlTotalLen->text(), QStringLiteral("共 71 字 共 2 条"));
    EXPECT_EQ(m_page->lblDixTiao->text(), QStringLiteral("第2条"));
    EXPECT_EQ(m_page->lblCitiaoxZi->text(), QStringLiteral("此条1字"));
    EXPECT_TRUE(m_page->lblGongxTiao->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(m_page->lblMessagePreview->text(), QStringLiteral("】"));
    // 65 + 5 = 70 fits exactly one part, so the count turns black again.
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("好").repeated(65));
    EXPECT_EQ(m_page->pnlTotalLen->text(), QStringLiteral("共 70 字 共 1 条"));
    EXPECT_TRUE(m_page->lblGongxTiao->styleSheet().contains(QStringLiteral("black")));
    // The warning count stays at 1 because the signature is no longer empty.
    EXPECT_EQ(m_dialogs.texts().count(QStringLiteral("必须带签名，强制默认为Quenlow公司")), 1);
}

TEST_F(SmsSendPageTest, ModeSwitchesAskClearAndLayOutThePage)
{
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("普通"));
    addNumbers(2);
    // Answering No keeps ordinary mode, the numbers and the number-entry field.
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(m_tab->bsSkinXFormButton15);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("有未发送的普通短信，确定要切换到发送个性短信模式？"));
    EXPECT_FALSE(m_page->PersonalisedMode);
    EXPECT_EQ(m_page->lbTelphone->count(), 2);
    EXPECT_TRUE(m_page->edtNewTel->isVisible());

    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_tab->bsSkinXFormButton15);
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("gx"));
    EXPECT_EQ(m_page->lbTelphone->count(), 0);
    EXPECT_TRUE(m_page->mmoSmsMessage->toPlainText().isEmpty());
    EXPECT_FALSE(m_page->edtNewTel->isVisible());
    EXPECT_FALSE(m_page->btnFilterDuplicate->isVisible());
    EXPECT_TRUE(m_page->bsSkinEdit4->isVisible());
    EXPECT_TRUE(m_page->btnInsertCustomWord->isVisible());
    EXPECT_FALSE(m_page->menuImportExcelClient->isVisible());
    EXPECT_TRUE(m_page->menuImportClient->isVisible());
    EXPECT_EQ(m_page->grpTelphone->title(),
              QStringLiteral("为提高过滤速度：请先过滤汉字，再过滤非法号码，最后过滤重号。"));

    // Placeholders go in at the caret.
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("您好，！"));
    QTextCursor cursor = m_page->mmoSmsMessage->textCursor();
    // Position 3 sits after the first three characters, so each field lands before the final
    // character.
    cursor.setPosition(3);
    m_page->mmoSmsMessage->setTextCursor(cursor);
    m_page->N6->trigger();
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("您好，<%联系人.姓%>！"));
    // The custom field goes in at the caret, which the previous insertion moved to just after the
    // surname field.
    m_page->FieldMenuClick(QStringLiteral("爱好"), true);
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(),
              QStringLiteral("您好，<%联系人.姓%><%自定义.爱好%>！"));
    QStringList fields;
    // The member-field submenu must list exactly these items in this order.
    for (QAction *item : m_page->N36->actions())
        fields << item->text();
    EXPECT_EQ(fields, (QStringList{
                          QStringLiteral("积分"), QStringLiteral("生日"), QStringLiteral("手机号码"),
                          QStringLiteral("会员卡号"), QStringLiteral("性别"), QStringLiteral("累积消费"),
                          QStringLiteral("会员到期时间"), QStringLiteral("卡内金额/次数间"),
                          QStringLiteral("通讯地址"), QStringLiteral("会员状态"), QStringLiteral("星级"),
                          QStringLiteral("公司名称"), QStringLiteral("手机2"), QStringLiteral("介绍人"),
                          QStringLiteral("邮箱"), QStringLiteral("职业"), QStringLiteral("QQ"),
                          QStringLiteral("公司电话"), QStringLiteral("会员卡级别"),
                          QStringLiteral("会员卡类型"), QStringLiteral("加入时间")}));

    // One pending number makes the switch back ask first; Yes then clears the list.
    addNumbers(1);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_tab->bsSkinXFormButton1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("有未发送的个性短信，确定切换到发送普通短信模式？"));
    EXPECT_FALSE(m_page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("pt"));
    EXPECT_EQ(m_page->lbTelphone->count(), 0);
    EXPECT_TRUE(m_page->edtNewTel->isVisible());
    EXPECT_FALSE(m_page->btnInsertCustomWord->isVisible());

    // Choosing a phrase switches the tab's notebook to page 2.
    click(m_page->btnSelectPharse);
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 2);
    EXPECT_FALSE(m_page->btnSaveToPharse->isEnabled());
}

TEST_F(SmsSendPageTest, OrdinaryNumbersGoInBatchesOf600)
{
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("周末全场八折，欢迎光临。"));
    // Pairs of (numbers, expected requests) follow a batch size of 600: 601 gives 600 + 1, 1200
    // gives 600 + 600, 1201 gives 600 + 600 + 1.
    const std::pair<int, int> cases[] = {{601, 2}, {1200, 2}, {1201, 3}};
    for (const auto &[numbers, requests] : cases) {
        m_simulator->clearLog();
        addNumbers(numbers);
        m_dialogs.queueAnswer(vcl::Answer::Yes);
        click(m_page->btnSendSMS);
        // clearLog at the start of each case keeps the count to this case's requests only.
        const QJsonArray sends = logOf(QStringLiteral("BatchSend"));
        ASSERT_EQ(sends.size(), requests) << numbers;
        const QString firstBatch =
            sends.first().toObject()[u"params"].toObject()[u"Mobile"].toString();
        // The first batch is full in every case, so it carries 600 comma-separated numbers.
        EXPECT_EQ(firstBatch.split(u',').size(), 600);
        EXPECT_EQ(m_page->lbTelphone->count(), 0) << numbers;
        EXPECT_EQ(m_dialogs.lastText(),
                  QStringLiteral("发送完毕。\r\n\r\n成功 %1 条，失败 0 条").arg(numbers));
    }
    // Between requests the loop runs with the controls off and no transaction open.
    addNumbers(1201);
    // A zero-interval timer fires only when the event loop runs during the send. A tick count
    // above zero shows the loop ran, and each tick records whether a transaction was open or the
    // send button enabled.
    QTimer probe;
    int ticks = 0;
    bool openTransaction = false;
    bool controlsOn = false;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++ticks;
        openTransaction = openTransaction || m_module->connClient.inTransaction();
        controlsOn = controlsOn || m_page->btnSendSMS->isEnabled();
    });
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    probe.start(0);
    click(m_page->btnSendSMS);
    probe.stop();
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(openTransaction);
    EXPECT_FALSE(controlsOn);
    // sent(), senddetail and sendlog are not cleared between cases, so they hold all four sends:
    // 601 + 1200 + 1201 + 1201 = 4203.
    EXPECT_EQ(m_simulator->sent().size(), 601 + 1200 + 1201 + 1201);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM senddetail")), 601 + 1200 + 1201 + 1201);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(oknum) FROM sendlog")), 601 + 1200 + 1201 + 1201);
    EXPECT_TRUE(m_page->btnSendSMS->isEnabled());
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 0 条。"));
}

TEST_F(SmsSendPageTest, PersonalisedSendGivesEachMemberTheirOwnTextAndStopsAt1000)
{
    // Custom rows pair a name (khmc) with a mobile (sj); the name placeholder in the text is
    // filled from the row whose mobile matches.
    for (const auto &[name, mobile] : {std::pair{u"张三", u"13900000001"}, {u"李四", u"13900000002"}})
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QString::fromUtf16(name)},
                   {QStringLiteral("sj"), QString::fromUtf16(mobile)}});
    // With SendMode "gx", actSendCustomSMSExecute opens the personalised mode.
    MainWindowState.SendMode = QStringLiteral("gx");
    m_page->actSendCustomSMSExecute();
    // 1001 numbers exceed the 1000 limit, and the refusal comes before any request, so the
    // simulator log stays empty.
    addNumbers(1001);
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("<%联系人.姓名%>您好，生日快乐！"));
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("个性短信不能发送超过1000条。"));
    EXPECT_TRUE(m_simulator->log().isEmpty());

    m_page->lbTelphone->clear();
    // The second number carries surrounding spaces, yet it is matched to its member and sent
    // trimmed.
    m_page->lbTelphone->addItems({QStringLiteral("13900000001"), QStringLiteral(" 13900000002 ")});
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnSendSMS);
    const QJsonArray sent = m_simulator->sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject()[u"content"].toString(), QStringLiteral("张三您好，生日快乐！"));
    EXPECT_EQ(sent[1].toObject()[u"mobile"].toString(), QStringLiteral("13900000002"));
    EXPECT_EQ(sent[1].toObject()[u"content"].toString(), QStringLiteral("李四您好，生日快乐！"));
    // Personalised sends are recorded with SendType 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SendType FROM sendlog")), 1);
    EXPECT_EQ(m_page->lbTelphone->count(), 0);
}

TEST_F(SmsSendPageTest, ScheduledSendWritesItsRecordCarriesTheTimeAndClearsIt)
{
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("明天上午新品到店。"));
    addNumbers(700);
    // The first OK is expected to be refused with the time warning, leaving the form not accepted.
    // The second OK, a day later, returns the form's result to the page.
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = static_cast<TFmDssendTimeSetup *>(dialog);
        form->DateTimePicker1->setDate(QDate(2026, 12, 12));
        form->DateTimePicker2->setTime(QTime(9, 0, 0));
        form->btnOKClick();
        EXPECT_FALSE(form->result() == QDialog::Accepted);
        form->DateTimePicker1->setDate(QDate(2026, 12, 13));
        form->btnOKClick();
        return form->result();
    });
    click(m_page->btnSetDsTime);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("定时发送时间不能小于当前时间。")));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("设定成功。"));
    EXPECT_FALSE(m_page->pnlDsInfo->isHidden());
    EXPECT_EQ(m_page->lblDsTime->text(), QStringLiteral("2026-12-13 09:00:00"));

    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnSendSMS);
    // 700 numbers make two batches (600 + 100), and each one carries the scheduled time as
    // yyyyMMddHHmmss.
    const QJsonArray sends = logOf(QStringLiteral("BatchSend"));
    ASSERT_EQ(sends.size(), 2);
    for (const QJsonValue &send : sends)
        EXPECT_EQ(send.toObject()[u"params"].toObject()[u"SendTime"].toString(),
                  QStringLiteral("20261213090000"));
    // A scheduled send is recorded in dssend and dssenddetail, not in sendlog.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sendlog")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT oknum FROM dssend")), 700);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM dssenddetail")), 700);
    // After the send, the scheduled time and its info panel are cleared.
    EXPECT_FALSE(m_page->ScheduledSendTime.isValid());
    EXPECT_TRUE(m_page->pnlDsInfo->isHidden());

    // "取消定时" asks before it drops a time.
    m_page->ScheduledSendTime = QDateTime(QDate(2026, 12, 14), QTime(8, 0));
    // Yes confirms dropping the time.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnCancelDq);
    EXPECT_FALSE(m_page->ScheduledSendTime.isValid());
}

TEST_F(SmsSendPageTest, RefusedBatchStaysInTheListWithItsRefusalRecorded)
{
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("周末全场八折。"));
    addNumbers(900);
    // The fault makes the simulator refuse one BatchSend with code -5, i.e. the first of the two
    // batches (600 + 300).
    m_simulator->addFault({QStringLiteral("gateway"), QStringLiteral("BatchSend"),
                           QStringLiteral("code:-5"), 1});
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnSendSMS);
    // The refused first batch stays in the list from its first number on; only the 300 accepted
    // numbers are removed.
    EXPECT_EQ(m_page->lbTelphone->count(), 600);
    EXPECT_EQ(m_page->lbTelphone->item(0)->text(), QStringLiteral("13900000000"));
    // Every number gets a detail row: the first 600 hold the refusal text and the last 300 the
    // success text, so oknum is 300 and wrongnum 600.
    const QStringList responses = detailResponses(QStringLiteral("senddetail"));
    ASSERT_EQ(responses.size(), 900);
    EXPECT_EQ(responses.first(), QStringLiteral("企业号帐户余额不足，请先充值再提交短信息！"));
    EXPECT_EQ(responses.last(), QStringLiteral("发送成功。条数： 1 条"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT oknum FROM sendlog")), 300);
    EXPECT_EQ(scalar(QStringLiteral("SELECT wrongnum FROM sendlog")), 600);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("发送完毕。\r\n\r\n成功 300 条，失败 600 条"));
}

TEST_F(SmsSendPageTest, RefusalsBeforeTheRequests)
{
    addNumbers(3);
    // A quote is removed and nothing goes.
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("今天'特价\"商品"));
    // The quote check runs before the confirmation, so no answer is queued and the offending
    // characters are stripped from the text.
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("信息内容包含非法字符 引号或者双引号，请重试！"));
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("今天特价商品"));

    // A content-check refusal sends nothing.
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("出售违禁词"));
    // The phrase comes from the simulator's "phrases" list and is reported with an error icon.
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("包含非法短语：\n违禁词"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);

    // A cost above the balance is refused only after the operator confirmed.
    m_simulator->mergeAccounts(QJsonDocument::fromJson(R"({"v100": {"balance": 2}})").object());
    MainWindowState.ServiceHotline = QStringLiteral("400-800-1234");
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("周末全场八折。"));
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("使用短信签名：【测试店】\r\n\r\n此次发送短信共计费 3 条\r\n\r\n\r\n"
                             "确认要发送吗？\r\n\r\n如有疑问，请拨打服务热线：400-800-1234"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("企业号帐户余额不足，请先充值再提交短信息！"));
    EXPECT_TRUE(logOf(QStringLiteral("BatchSend")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sendlog")), 0);
    EXPECT_TRUE(m_page->btnSendSMS->isEnabled());

    // Without right 22 the command stops once the session runs (the frame shows why).
    Session.SessionStarted = true;
    // Counts taken before the click prove that it shows no dialog and makes no CheckBkey request.
    const qsizetype shown = m_dialogs.shown().size();
    const qsizetype checks = logOf(QStringLiteral("CheckBkey")).size();
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_dialogs.shown().size(), shown);
    EXPECT_EQ(logOf(QStringLiteral("CheckBkey")).size(), checks);
}

TEST_F(SmsSendPageTest, DatabaseFailureStopsTheSendAndKeepsNoAcceptedNumber)
{
    // The second batch's detail rows cannot be written.
    RunStatement(m_module->connClient.database(),
                 QStringLiteral("CREATE TRIGGER fail_second_batch BEFORE INSERT ON senddetail "
                                "WHEN (SELECT count(*) FROM senddetail) >= 600 "
                                "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("周末全场八折。"));
    addNumbers(1500);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnSendSMS);
    // The third batch is never requested; the first two count as sent, leaving 300 numbers that
    // start at 13900001200.
    EXPECT_EQ(logOf(QStringLiteral("BatchSend")).size(), 2);
    EXPECT_EQ(m_page->lbTelphone->count(), 300);
    EXPECT_EQ(m_page->lbTelphone->item(0)->text(), QStringLiteral("13900001200"));
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("发送中断：")));
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("数据被数据库拒绝")));
    // The interruption message describes the database refusal but does not expose the table name.
    EXPECT_FALSE(m_dialogs.lastText().contains(QStringLiteral("senddetail")));
    EXPECT_TRUE(m_dialogs.lastText().endsWith(QStringLiteral("成功 1200 条，失败 0 条")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT oknum FROM sendlog")), 1200);
    EXPECT_FALSE(m_module->connClient.inTransaction());

    // Pressing again sends only what is left.
    RunStatement(m_module->connClient.database(), QStringLiteral("DROP TRIGGER fail_second_batch"));
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_page->btnSendSMS);
    EXPECT_EQ(m_simulator->sent().size(), 1500);
    EXPECT_EQ(m_page->lbTelphone->count(), 0);
}

TEST_F(SmsSendPageTest, PreviewListsEveryNumberWithItsText)
{
    InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
              {{QStringLiteral("khmc"), QStringLiteral("张三")},
               {QStringLiteral("sj"), QStringLiteral("13900000001")}});
    // The second entry is not a valid mobile number and has no member.
    m_page->lbTelphone->addItems({QStringLiteral("13900000001"), QStringLiteral("1390 无效的手机号")});
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("<%联系人.姓名%>您好"));
    QStringList rows;
    bool secondRed = false;
    // Collects the five cells of each preview row joined by "|", checks that the invalid row is
    // red, and saves a screenshot. The unmatched row keeps the placeholder unreplaced.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = static_cast<TFmSendPreview *>(dialog);
        for (int row = 0; row < form->lvSendPreview->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column)
                cells << form->lvSendPreview->item(row, column)->text();
            rows << cells.join(u'|');
        }
        secondRed = form->lvSendPreview->item(1, 0)->background().color() == Qt::red;
        form->resize(760, 300);
        form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/sms_send_preview.png"));
        return int(QDialog::Accepted);
    });
    click(m_page->btnSendPreview);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|张三|13900000001||张三您好"),
                                 QStringLiteral("2||1390 无效的手机号||<%联系人.姓名%>您好")}));
    EXPECT_TRUE(secondRed);
    // Previewing leaves the send button enabled.
    EXPECT_TRUE(m_page->btnSendSMS->isEnabled());
}

TEST_F(SmsSendPageTest, PageAsItLooks)
{
    m_page->mmoSmsMessage->setPlainText(
        QStringLiteral("尊敬的会员：本店周末全场八折，新品上市，欢迎光临选购。"));
    addNumbers(12);
    m_page->ShowTelCount();
    m_page->ScheduledSendTime = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    m_page->lblDsTime->setText(QStringLiteral("2026-12-13 09:00:00"));
    m_page->pnlDsInfo->setVisible(true);
    // Screenshots of the ordinary page with a scheduled time shown, then of personalised mode.
    EXPECT_TRUE(m_tab->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/sms_send_page.png")));
    // The page holds unsent text and numbers, so calling the switch handler directly asks first;
    // Yes is queued for that question.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_tab->bsSkinXFormButton15Click();
    m_page->mmoSmsMessage->setPlainText(QStringLiteral("<%联系人.姓名%>您好，生日快乐！"));
    m_page->lbTelphone->addItems({QStringLiteral("13900000001"), QStringLiteral("13900000002")});
    EXPECT_TRUE(m_tab->grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/sms_send_page_personalised.png")));
}

} // namespace
