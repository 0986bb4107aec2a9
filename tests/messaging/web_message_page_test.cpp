/*
 * Drives the web-message page end to end against a provider simulator that each test starts fresh.
 * It covers the title length and billing display, building the send command, batched sending and
 * refusals, picture upload, the HTML editor and the preview dialog. The fixture opens the
 * databases and publishes the data modules through the globals dmSMS and DataModule1. It points
 * GatewayState at the simulator's API login and builds the tab with a message page and a records
 * page. Tests act through QueuedClick and the m_dialogs queue of answers, file names and modal
 * handlers. They read back the simulator's request log and stored sends, and the wxsend and
 * wxsenddetail tables.
 */
#include "core/provider_state.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/base64.h"
#include "data/sql_statement.h"
#include "messaging/api_commands.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/webmsg/TFsctpwj.h"
#include "messaging/webmsg/TFwxedit.h"
#include "messaging/webmsg/TFwxshow.h"
#include "messaging/webmsg/TWebMessagePage.h"
#include "messaging/webmsg/TWebRecordsPage.h"
#include "tests/support/database_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/provider_under_test.h"
#include "tests/support/queued_input.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>
#include <utility>

namespace {

// Must match the key under "apiLogins" in the simulator configuration, and it is copied into
// GatewayState so requests carry it.
const QString ApiLogin = QStringLiteral("demo");

class WebMessagePageTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        m_dataModule = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_dataModule.get();
        // The password here must equal the one set into GatewayState.ApiPassword below, or the
        // simulator would not accept the login.
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "apiLogins": {"demo": {"password": "api pass", "sms": 100000, "voice": 100}},
            "phrases": ["违禁词"]
        })").object());
        GatewayState.ApiLoginName = ApiLogin;
        GatewayState.ApiPassword = QStringLiteral("api pass");
        m_tab = std::make_unique<TVoiceWebTab>();
        m_page = new TWebMessagePage(*m_tab);
        // m_records is parented to the tab's page widget and added as a tab, so Qt deletes it with
        // m_tab; neither raw pointer is deleted by the fixture.
        m_records = new TWebRecordsPage(m_tab->pages);
        m_tab->pages->addTab(m_records, QStringLiteral("网信发送记录"));
        // The records page's resend hands back title, HTML and numbers through this callback. It
        // writes the HTML into Memo9 and the title into Memo7, and appends the numbers to the
        // tab's list, which the resend test then checks.
        m_records->resendTo = [this](const QString &title, const QString &html,
                                     const QStringList &entries) {
            m_page->Memo9->setPlainText(html);
            m_page->Memo7->setPlainText(title);
            m_tab->webNumbers.list->addItems(entries);
        };
        // Every test that checks a composed title expects this signature inside the 【】 prefix.
        m_tab->lists->edtQianMing1Change(QStringLiteral("小店"));
        m_tab->resize(1100, 640);
        m_tab->show();
    }

    void TearDown() override
    {
        // The tab goes first so no widget outlives the simulator or data modules it may call. Each
        // global is cleared before the object it points to is destroyed.
        m_tab.reset();
        m_simulator.reset();
        DataModule1 = nullptr;
        m_dataModule.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    void addNumbers(int count)
    {
        // Each number is 139 followed by the index zero-padded to eight digits: index 0 gives
        // 13900000000, index 600 gives 13900000600.
        for (int index = 0; index < count; ++index)
            m_tab->webNumbers.list->addItem(QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0')));
    }

    // Filters the simulator's log by operation; the default "Execute" counts send requests, while
    // the upload test asks for "FileUpload".
    QJsonArray requests(const QString &operation = QStringLiteral("Execute")) const
    {
        QJsonArray entries;
        for (const QJsonValue &entry : m_simulator->log()) {
            if (entry.toObject().value(u"op").toString() == operation)
                entries.append(entry);
        }
        return entries;
    }

    // Presses "发送" and answers the confirmation with Yes.
    void send()
    {
        // The answer is queued before the click because the confirmation is asked while the click
        // is being handled.
        m_dialogs.queueAnswer(vcl::Answer::Yes);
        QueuedClick(m_page->bsSkinButton169);
    }

    // A GET from the simulator's command host.
    QByteArray fetch(const QString &url)
    {
        // Waits at most HangGuardMilliseconds; a timeout fails the expectation and the body holds
        // whatever arrived. The tests read an empty body as "not served".
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); },
                                    HangGuardMilliseconds));
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    QString jpegFile(const char *name, int padding, QColor colour = Qt::red)
    {
        // The 60 by 40 size is checked later through naturalWidth, and the red fill is what the
        // preview's pixel scan looks for.
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        // Bytes after the end marker are ignored by a reader.
        if (padding > bytes.size())
            bytes.append(QByteArray(padding - bytes.size(), '\0'));
        const QString path = QDir(Session.AppPath).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    void save(QWidget &widget, const char *name)
    {
        // Creates the output directory if needed; whether the screenshot was written is not
        // checked.
        QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
        widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + QLatin1String(name));
    }

    // The value of a script expression run in the program's own world of the page.
    static QVariant evaluate(QWebEnginePage *page, const QString &script)
    {
        QVariant result;
        bool done = false;
        // MainWorld lets the script see the page's own DOM and variables. The callback arrives
        // asynchronously, hence the wait on done.
        page->runJavaScript(script, QWebEngineScript::MainWorld,
                            [&](const QVariant &value) {
                                result = value;
                                done = true;
                            });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, HangGuardMilliseconds));
        return result;
    }

    std::unique_ptr<TDataModule1> m_dataModule;
    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    std::unique_ptr<TVoiceWebTab> m_tab;
    TWebMessagePage *m_page = nullptr;
    TWebRecordsPage *m_records = nullptr;
};

TEST_F(WebMessagePageTest, TitleLineCountsPartsBySignatureAndRefusesElevenCharacters)
{
    // With a 10-character title, a signature of 4 or 14 characters bills 1 part and 15 bills 2, so
    // the step lies between 14 and 15.
    const struct {
        int signature;
        int parts;
    } cases[] = {{4, 1}, {14, 1}, {15, 2}};
    for (const auto &each : cases) {
        m_tab->lists->edtQianMing1Change(QStringLiteral("签").repeated(each.signature));
        m_page->Memo7->setPlainText(QStringLiteral("标").repeated(10));
        EXPECT_EQ(m_page->bsSkinStatusPanel9->text(),
                  QStringLiteral(" 标题 10个字内。当前:10/10      当前计费：%1条").arg(each.parts))
            << each.signature;
        // An empty style sheet means the title is not flagged; at 11 characters below it is set.
        EXPECT_TRUE(m_page->Memo7->styleSheet().isEmpty());
    }
    m_tab->lists->edtQianMing1Change(QStringLiteral("小店"));
    m_page->Memo7->setPlainText(QStringLiteral("新品到店"));
    EXPECT_TRUE(m_page->Memo4->toPlainText().startsWith(
        QStringLiteral("【小店】尊敬的客户，新品到店，请您查阅，http://")));
    // Enter never breaks the title.
    m_page->Memo7->setFocus();
    m_page->Memo7->moveCursor(QTextCursor::End);
    QTest::keyClick(m_page->Memo7, Qt::Key_Return);
    EXPECT_EQ(m_page->Memo7->toPlainText(), QStringLiteral("新品到店"));

    m_page->Memo7->setPlainText(QStringLiteral("标").repeated(11));
    EXPECT_FALSE(m_page->Memo7->styleSheet().isEmpty());
    m_page->Memo9->setPlainText(QStringLiteral("<p>页</p>"));
    addNumbers(1);
    // No answer is queued: the length refusal comes before any request, so the Execute log stays
    // empty.
    QueuedClick(m_page->bsSkinButton169);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("网信标题长度超过10字，不能发送。"));
    EXPECT_TRUE(requests().isEmpty());
    save(*m_tab, "web_message_page.png");
}

TEST_F(WebMessagePageTest, CommandEscapesTheTitleAndSplitsCdataEnds)
{
    WebMessageSendRequest request;
    request.signature = QStringLiteral("小店");
    request.title = QStringLiteral("A&B<");
    request.numbers = QStringLiteral("13900000000");
    request.html = QStringLiteral("<p>x]]>y</p>");
    // The password "p&" must come out as p&amp;, the same escaping the title gets.
    const QString command = SendMessageCommand(ApiLogin, QStringLiteral("p&"), request);
    EXPECT_TRUE(command.contains(
        QStringLiteral("\r\n<Title>【小店】尊敬的客户，A&amp;B&lt;</Title>\r\n<FixSendTime></FixSendTime>")));
    // "]]>" inside the HTML cannot stay in one CDATA section. "x]]>y" becomes "x]]", a closing
    // "]]>", a new "<![CDATA[" and then ">y", so a reader rejoins the original text.
    EXPECT_TRUE(command.contains(
        QStringLiteral("<Content><![CDATA[<p>x]]]]><![CDATA[>y</p>]]></Content>")));
    EXPECT_TRUE(command.contains(QStringLiteral("<Password>p&amp;</Password>")));
}

TEST_F(WebMessagePageTest, SixHundredAndOneNumbersGoInTwoRequestsAndTheResendRepeatsThem)
{
    const QString html = QStringLiteral("<p>新品 & 优惠 ]]> 到店</p>");
    m_page->Memo7->setPlainText(QStringLiteral("新品到店"));
    m_page->Memo9->setPlainText(html);
    addNumbers(601);
    // 601 numbers take two Execute requests.
    send();
    const QJsonArray sent = requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("发送完毕。\n\n成功 601 条，失败 0 条"));
    // After a fully successful send the number list, title and HTML are all cleared.
    EXPECT_EQ(m_tab->webNumbers.list->count(), 0);
    EXPECT_TRUE(m_page->Memo7->toPlainText().isEmpty());
    EXPECT_TRUE(m_page->Memo9->toPlainText().isEmpty());
    // The simulator stores one record per number; each record's content is the signature, greeting
    // and title without the link.
    const QJsonArray records = m_simulator->sent();
    ASSERT_EQ(records.size(), 601);
    EXPECT_EQ(records.at(0).toObject().value(u"content").toString(),
              QStringLiteral("【小店】尊敬的客户，新品到店"));
    for (const QJsonValue &entry : sent) {
        // wellFormed from the simulator shows the command parsed as XML despite the & and ]]> in
        // the HTML.
        EXPECT_TRUE(entry.toObject().value(u"wellFormed").toBool());
        const QString reply = entry.toObject().value(u"reply").toString();
        // Adding 10 skips the ten characters of "<SearchID>"; the ID runs to the next '<'.
        // Fetching /m/ plus that ID must return the HTML exactly as typed.
        const qsizetype start = reply.indexOf(QStringLiteral("<SearchID>")) + 10;
        const QString searchId = reply.mid(start, reply.indexOf(u'<', start) - start);
        EXPECT_EQ(QString::fromUtf8(fetch(m_simulator->commandEndpoint() + QStringLiteral("/m/")
                                          + searchId)),
                  html);
    }

    // The records page finds the send of its days, the next midnight excluded; the resend
    // gives each stored number an entry.
    RunStatement(m_module->connWX.database(),
                 QStringLiteral("UPDATE wxsend SET sendtime = '2026-12-12 23:59:59'"));
    // All existing rows are moved to the last second of the chosen day. A second row is placed on
    // the following midnight, so the one-day range below must count only the first batch.
    const int next = m_module->InsertWebMessageSend(QString(), 1, 1, QStringLiteral("<p>次日</p>"),
                                                    QStringLiteral("次日"), QStringLiteral("网信"));
    RunStatement(m_module->connWX.database(),
                 QStringLiteral("UPDATE wxsend SET sendtime = '2026-12-13 00:00:00' WHERE id = ?"),
                 {next});
    m_records->DateTimePicker8->setDate(QDate(2026, 12, 12));
    m_records->DateTimePicker9->setDate(QDate(2026, 12, 12));
    // The summary counts one batch with 601 successes, so the midnight row is outside a range that
    // ends on the same day.
    QueuedClick(m_records->bsSkinButton205);
    EXPECT_EQ(m_records->bsSkinStdLabel76->text(), QStringLiteral("共发送 1  批网信。成功数：601"));
    m_records->bsSkinDBGrid25->selectRow(0);
    // The resend asks a confirmation; after Yes, resendTo refills the 601 numbers, the HTML and
    // the title.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QueuedClick(m_records->bsSkinButton215);
    EXPECT_EQ(m_tab->webNumbers.list->count(), 601);
    EXPECT_EQ(m_page->Memo9->toPlainText(), html);
    EXPECT_EQ(m_page->Memo7->toPlainText(), QStringLiteral("新品到店"));
    // The log is cleared so only the resend's requests are counted.
    m_simulator->clearLog();
    send();
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("发送完毕。\n\n成功 601 条，失败 0 条"));
    m_tab->pages->setCurrentWidget(m_records);
    save(*m_tab, "web_message_records.png");
}

TEST_F(WebMessagePageTest, RefusedBatchesKeepTheirNumbersAndAllRefusedKeepsThePage)
{
    const QString refusal =
        QStringLiteral("reply:<Root><Code>1002</Code><Message>余额不足</Message></Root>");
    // The simulator answers with this reply; its Message text is what ends up in the Response
    // column checked below.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"), refusal, 1});
    m_page->Memo7->setPlainText(QStringLiteral("新品"));
    m_page->Memo9->setPlainText(QStringLiteral("<p>页</p>"));
    addNumbers(601);
    send();
    // The first request, with 600 numbers starting at 13900000000, is refused and the second, with
    // one number, succeeds. Only the 600 refused numbers stay in the list, and a partial success
    // still clears the title.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("发送完毕。\n\n成功 1 条，失败 600 条"));
    EXPECT_EQ(m_tab->webNumbers.list->count(), 600);
    EXPECT_EQ(m_tab->webNumbers.list->item(0)->text(), QStringLiteral("13900000000"));
    EXPECT_TRUE(m_page->Memo7->toPlainText().isEmpty());

    // This time the remaining 600 numbers are refused. With nothing sent, the title and HTML stay
    // on the page for another try.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"), refusal, 0});
    m_page->Memo7->setPlainText(QStringLiteral("新品"));
    m_page->Memo9->setPlainText(QStringLiteral("<p>页</p>"));
    send();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("发送完毕。\n\n成功 0 条，失败 600 条"));
    EXPECT_EQ(m_tab->webNumbers.list->count(), 600);
    EXPECT_EQ(m_page->Memo7->toPlainText(), QStringLiteral("新品"));
    EXPECT_EQ(m_page->Memo9->toPlainText(), QStringLiteral("<p>页</p>"));
    // wxsenddetail holds one row per request in send order: refused, succeeded, then the refused
    // retry.
    QSqlQuery responses = RunStatement(
        m_module->connWX.database(),
        QStringLiteral("SELECT Response FROM wxsenddetail ORDER BY id"));
    QStringList texts;
    while (responses.next())
        texts << responses.value(0).toString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("余额不足"), QStringLiteral("发送成功！"),
                                  QStringLiteral("余额不足")}));
}

TEST_F(WebMessagePageTest, UploadTakesFiftyFiveThousandBytesAndRefusesLargerOrOtherPictures)
{
    TFsctpwj upload;
    upload.show();
    // The 60001-byte file is refused when picked, and the upload button stays disabled. A
    // 55000-byte file is accepted below, so the limit lies between those sizes.
    m_dialogs.queueFileName(jpegFile("big.jpg", 60001));
    QueuedClick(upload.bsSkinButton158);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("文件超过50KB，不能上传。"));
    EXPECT_FALSE(upload.bsSkinButton1->isEnabled());

    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::blue);
    // PNG content under a .jpg name passes the pick but is refused on upload, and the confirm
    // button stays disabled.
    const QString pngPath = QDir(Session.AppPath).filePath(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(png.save(pngPath, "PNG"));
    m_dialogs.queueFileName(pngPath);
    QueuedClick(upload.bsSkinButton158);
    QueuedClick(upload.bsSkinButton1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("不是JPG文件"));
    EXPECT_FALSE(upload.bsSkinButton2->isEnabled());
    // Only the PNG was asked about: the large file never left.
    EXPECT_EQ(requests(QStringLiteral("FileUpload")).size(), 1);

    // The padded file goes up whole: the served picture is all 55000 bytes, padding included.
    m_dialogs.queueFileName(jpegFile("fits.jpg", 55000));
    QueuedClick(upload.bsSkinButton158);
    QueuedClick(upload.bsSkinButton1);
    EXPECT_TRUE(upload.bsSkinButton2->isEnabled());
    EXPECT_TRUE(upload.pictureUrl().startsWith(m_simulator->commandEndpoint() + QStringLiteral("/upload/")));
    EXPECT_EQ(fetch(upload.pictureUrl()).size(), 55000);
    save(upload, "picture_upload.png");
}

TEST_F(WebMessagePageTest, MixedCaseAddressIsKeptAndEscapedInTheImage)
{
    // The simulator is restarted so that upload addresses contain upper-case letters.
    m_simulator.reset();
    m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
        "apiLogins": {"demo": {"password": "api pass", "sms": 10}},
        "uploadMixedCaseUrl": true
    })").object());
    TFsctpwj upload;
    m_dialogs.queueFileName(jpegFile("fits.jpg", 0));
    QueuedClick(upload.bsSkinButton158);
    QueuedClick(upload.bsSkinButton1);
    const QString url = upload.pictureUrl();
    // The address is kept as returned. Fetching it in its own case works while the lower-cased
    // form gets nothing, so the case matters to the server.
    EXPECT_NE(url, url.toLower());
    EXPECT_FALSE(fetch(url).isEmpty());
    EXPECT_TRUE(fetch(url.toLower()).isEmpty());
    // A quote in the source becomes &quot; and an ampersand &amp;, inside a self-closing img with
    // an empty alt.
    EXPECT_EQ(ImageElement(QStringLiteral("http://h/a\"b&c")),
              QStringLiteral("<img alt=\"\" src=\"http://h/a&quot;b&amp;c\" />"));
}

TEST_F(WebMessagePageTest, EditorShowsThePageInsertsAnUploadedPictureAndReturnsBoth)
{
    const QString picture = jpegFile("shop.jpg", 0);
    TFwxedit editor;
    editor.Memo7->setPlainText(QStringLiteral("<p>你好</p>"));
    editor.resize(760, 560);
    editor.show();
    // Scripts are run only after the editor reports its document ready, and the content check
    // waits until the memo's HTML appears in the editor element.
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.documentReady(); },
                                HangGuardMilliseconds));
    QWebEnginePage *page = editor.WebBrowser1->page();
    const QString body = QStringLiteral("document.getElementById('editor').innerHTML");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(page, body).toString() == QStringLiteral("<p>你好</p>"); },
        HangGuardMilliseconds));
    // The caret at the end of the text; the picture goes there.
    evaluate(page, QStringLiteral("var e = document.getElementById('editor'); e.focus();"
                                  "var r = document.createRange(); r.selectNodeContents(e.firstChild);"
                                  "r.collapse(false); var s = window.getSelection();"
                                  "s.removeAllRanges(); s.addRange(r); true"));
    m_dialogs.queueFileName(picture);
    // Handles the upload dialog that bsSkinButton161 opens: pick the queued file, upload, confirm,
    // and return the dialog's result to the editor.
    m_dialogs.queueModal([](QDialog *uploadForm) {
        auto *upload = static_cast<TFsctpwj *>(uploadForm);
        QueuedClick(upload->bsSkinButton158);
        QueuedClick(upload->bsSkinButton1);
        QueuedClick(upload->bsSkinButton2);
        return upload->result();
    });
    QueuedClick(editor.bsSkinButton161);
    // A natural width of 60 shows the inserted image is the uploaded 60 by 40 JPEG, loaded back
    // from the simulator.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(page, QStringLiteral("document.images.length == 1 && "
                                                 "document.images[0].naturalWidth == 60"))
                .toBool();
        }, HangGuardMilliseconds));
    save(editor, "web_editor.png");

    // "预览" hands the current page to the preview; "确认" closes once the HTML is back.
    bool previewed = false;
    // The preview handler only notes that a TFwxshow was opened, then rejects it.
    m_dialogs.queueModal([&previewed](QDialog *form) {
        previewed = qobject_cast<TFwxshow *>(form) != nullptr;
        return int(QDialog::Rejected);
    });
    QueuedClick(editor.bsSkinButton3);
    EXPECT_TRUE(QTest::qWaitFor([&previewed] { return previewed; }, HangGuardMilliseconds));
    // Accepting waits until the HTML comes back from the page, so the result is polled rather than
    // read at once.
    QueuedClick(editor.bsSkinButton1);
    EXPECT_TRUE(QTest::qWaitFor([&editor] { return editor.result() == QDialog::Accepted; },
                                HangGuardMilliseconds));
    const QString html = editor.Memo7->toPlainText();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<p>你好<img"))) << html.toStdString();
    EXPECT_TRUE(html.contains(m_simulator->commandEndpoint() + QStringLiteral("/upload/")))
        << html.toStdString();

    // The page takes the HTML of an accepted editor, which opened on the page's own HTML.
    m_page->Memo9->setPlainText(QStringLiteral("<p>旧</p>"));
    QString opened;
    m_dialogs.queueModal([&opened, html](QDialog *form) {
        auto *pageEditor = static_cast<TFwxedit *>(form);
        opened = pageEditor->Memo7->toPlainText();
        pageEditor->Memo7->setPlainText(html);
        return int(QDialog::Accepted);
    });
    QueuedClick(m_page->bsSkinButton153);
    EXPECT_EQ(opened, QStringLiteral("<p>旧</p>"));
    EXPECT_EQ(m_page->Memo9->toPlainText(), html);

    // The preview runs no script of the page and shows its picture.
    TFwxshow preview;
    preview.show();
    bool loaded = false;
    QObject::connect(preview.EmbeddedWB1, &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    // The appended script would set the title; an unchanged title shows scripts do not run in the
    // preview.
    preview.showHtml(html + QStringLiteral("<script>document.title = 'ran';</script>"));
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return loaded; }, HangGuardMilliseconds));
    EXPECT_NE(preview.EmbeddedWB1->page()->title(), QStringLiteral("ran"));
    // Scripts are off there, so the drawn window tells: the red picture is on it.
    const auto showsPicture = [&preview] {
        const QImage shot = preview.grab().toImage();
        for (int y = 0; y < shot.height(); y += 4) {
            for (int x = 0; x < shot.width(); x += 4) {
                const QColor pixel = shot.pixelColor(x, y);
                if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(showsPicture, HangGuardMilliseconds));
    save(preview, "web_preview.png");
}

// Without a window manager the preview is left by its own means: its "关闭", or Escape while its
// page holds the keyboard.
TEST_F(WebMessagePageTest, PreviewClosesByItsButtonOrByEscape)
{
    m_page->Memo9->setPlainText(QStringLiteral("<p>周末全场八折</p>"));
    using Leave = std::function<void(TFwxshow &)>;
    // Each way is run against a fresh preview opened from the page, and each must end with the
    // dialog rejected.
    const std::pair<const char *, Leave> ways[] = {
        {"关闭", [](TFwxshow &preview) { QueuedClick(preview.btnClose); }},
        {"Escape",
         [](TFwxshow &preview) {
             // Escape only works while the web view, or a widget inside it, holds focus, so that
             // is asserted before the key events are posted.
             QWidget *keyboard = preview.focusWidget();
             ASSERT_NE(keyboard, nullptr);
             ASSERT_TRUE(preview.EmbeddedWB1->isAncestorOf(keyboard)
                         || keyboard == preview.EmbeddedWB1);
             for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                 QCoreApplication::postEvent(
                     keyboard, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
         }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        bool shown = false;
        bool stayed = false;
        int result = -1;
        // The structured binding is copied into the lambda through an init-capture.
        m_dialogs.queueModal([&, leave = leave](QDialog *form) {
            auto *preview = qobject_cast<TFwxshow *>(form);
            EXPECT_NE(preview, nullptr) << form->metaObject()->className();
            if (!preview)
                return int(QDialog::Rejected);
            // Once the page is drawn the user clicks into it and leaves; a preview still open
            // after that is closed here so that the test goes on.
            QObject::connect(preview->EmbeddedWB1, &QWebEngineView::loadFinished, preview,
                             [&, preview, leave] {
                                 // Visibility and modality are sampled once the page is drawn. The
                                 // queued check runs after the leave's events are processed; a
                                 // preview still open is closed as Accepted, failing both the
                                 // stayed and the result expectations.
                                 shown = preview->isVisible() && preview->isModal();
                                 preview->EmbeddedWB1->setFocus();
                                 leave(*preview);
                                 QMetaObject::invokeMethod(
                                     preview,
                                     [&stayed, preview] {
                                         stayed = preview->isVisible();
                                         if (stayed)
                                             preview->done(QDialog::Accepted);
                                     },
                                     Qt::QueuedConnection);
                             });
            // exec runs a nested loop until the preview closes; the handler returns its result to
            // the page.
            result = preview->exec();
            return result;
        });
        // bsSkinButton173 opens the preview of Memo9's HTML as a modal dialog.
        QueuedClick(m_page->bsSkinButton173);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(stayed);
        EXPECT_EQ(result, QDialog::Rejected);
    }
}

} // namespace
