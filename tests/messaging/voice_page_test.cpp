/*
 * Drives the voice message tab through its widgets against the provider simulator, with modal
 * dialogs answered from scripted queues. Numbers are typed or added to a list, filtered, and sent
 * in batches through "Execute" requests. Each send writes a yysend row and one yysenddetail row
 * per batch, which the records page reads back by day. Voice files come from a fake sound input
 * that writes a fixed tone, or from files placed in the home directory. They are checked for
 * format, size and hash.
 */
#include "core/provider_state.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "messaging/api_commands.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/phrases/TFmAddPharse.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/voice/TFyydxxj.h"
#include "messaging/voice/TVoicePage.h"
#include "messaging/voice/TVoiceRecordsPage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "messaging/voice/Tfluy.h"
#include "messaging/voice/voice_account.h"
#include "platform/sound/sound_recorder.h"
#include "tests/support/database_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/provider_under_test.h"
#include "tests/support/queued_input.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <sndfile.h>

#include <cmath>

namespace {

// One second of a 440 Hz tone, unsigned 8-bit, written at once when recording starts.
class FakeSoundInput final : public SoundInput {
public:
    // Writes SampleRate bytes at once, one second at 11025 Hz of 128 ± 100. These values stay
    // within 28 to 228, so they fit unsigned 8-bit samples. The method succeeds only if every byte
    // is written.
    bool start(QIODevice &sink, QString *) override
    {
        QByteArray samples(SoundRecorder::SampleRate, Qt::Uninitialized);
        for (int index = 0; index < samples.size(); ++index)
            samples[index] = static_cast<char>(
                128 + std::lround(100 * std::sin(2 * M_PI * 440 * index / 11025.0)));
        return sink.write(samples) == samples.size();
    }
    void stop() override {}
};

class VoicePageTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // dmSMS and DataModule1 point at the fixture's modules before the tab is built, and they
        // are cleared in TearDown before those modules go.
        m_dataModule = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_dataModule.get();
        // One API login with balances of 50 for SMS and 100000 for voice, which the balance checks
        // at the end of the records test read back.
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "apiLogins": {"demo": {"password": "api pass", "sms": 50, "voice": 100000}},
            "phrases": ["违禁词"]
        })").object());
        GatewayState.ApiLoginName = QStringLiteral("demo");
        GatewayState.ApiPassword = QStringLiteral("api pass");
        SetSoundInputFactory([] { return std::make_unique<FakeSoundInput>(); });
        m_tab = std::make_unique<TVoiceWebTab>();
        m_tab->resize(1100, 620);
        m_tab->show();
        // This button brings up the voice page, and the first test checks that it is the visible
        // one of the two sheets.
        click(m_tab->bsSkinXFormButton27);
        m_page = m_tab->bsSkinTabSheet29;
    }

    void TearDown() override
    {
        // Number filters may still be running on the lists, so they are stopped before the tab
        // that holds those lists is destroyed.
        StopNumberFilters();
        m_tab.reset();
        // An empty factory means no sound input, the state the missing-device case sets on
        // purpose.
        SetSoundInputFactory({});
        m_simulator.reset();
        DataModule1 = nullptr;
        m_dataModule.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    static void click(QAbstractButton *button) { QueuedClick(button); }

    void addNumbers(int count)
    {
        // Numbers are "139" plus the index padded to eight digits, so index 0 gives 13900000000
        // and index 600 gives 13900000600.
        for (int index = 0; index < count; ++index)
            m_page->numbers.list->addItem(QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0')));
    }

    QStringList items(const QListWidget *list) const
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    QJsonArray requests() const
    {
        QJsonArray entries;
        for (const QJsonValue &entry : m_simulator->log()) {
            // Only "Execute" entries are kept, one for each batch sent, so their count is the
            // number of batches.
            if (entry.toObject().value(u"op").toString() == u"Execute")
                entries.append(entry);
        }
        return entries;
    }

    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query = RunStatement(m_module->connWX.database(), sql);
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    // Presses "发送" and answers the confirmation with Yes.
    void send()
    {
        m_dialogs.queueAnswer(vcl::Answer::Yes);
        click(m_page->bsSkinButton154);
    }

    // Runs "语音文件" with a dialog script; the dialog's own result is returned.
    void chooseFile(std::function<void(Tfluy &)> script)
    {
        // The script runs while the dialog is modal, and its result becomes the exec result.
        m_dialogs.queueModal([script](QDialog *form) {
            auto *dialog = static_cast<Tfluy *>(form);
            script(*dialog);
            return dialog->result();
        });
        // Choosing the file-mode radio box opens the voice file dialog.
        click(m_page->bsSkinCheckRadioBox34);
    }

    void grab(QWidget &widget, const char *name)
    {
        QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
        widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + QLatin1String(name));
    }

    std::unique_ptr<TDataModule1> m_dataModule;
    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    std::unique_ptr<TVoiceWebTab> m_tab;
    TVoicePage *m_page = nullptr;
};

TEST_F(VoicePageTest, ElevenDigitsAddAtTheLastReleaseOrAskToDeleteInQueryMode)
{
    EXPECT_TRUE(m_tab->pages->isTabVisible(m_tab->pages->indexOf(m_page)));
    EXPECT_FALSE(m_tab->pages->isTabVisible(m_tab->pages->indexOf(m_tab->bsSkinTabSheet30)));
    // Ten digits add nothing. The eleventh completes a number, which is added, and the edit is
    // cleared.
    QTest::keyClicks(m_page->numbers.edit, QStringLiteral("1380013800"));
    EXPECT_EQ(m_page->numbers.list->count(), 0);
    QTest::keyClicks(m_page->numbers.edit, QStringLiteral("0"));
    EXPECT_EQ(items(m_page->numbers.list), QStringList{QStringLiteral("13800138000")});
    EXPECT_TRUE(m_page->numbers.edit->text().isEmpty());
    EXPECT_EQ(m_page->numbers.countPanel->text(), QStringLiteral("共 1 条。"));

    m_page->numbers.queryBox->setChecked(true);
    // In query mode a number already in the list is not added again. The Yes queued here answers
    // the question of whether to delete it.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QTest::keyClicks(m_page->numbers.edit, QStringLiteral("13800138000"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("此号码在号码列表里面，你想删除这个号码吗？"));
    EXPECT_EQ(m_page->numbers.list->count(), 0);
    EXPECT_FALSE(m_page->numbers.queryBox->isChecked());
    // The web-message list is another list.
    EXPECT_EQ(m_tab->webNumbers.list->count(), 0);
}

TEST_F(VoicePageTest, FiltersOnBothListsAtOnceTouchOnlyTheirOwnList)
{
    const QString mobile = QStringLiteral("13800138000");
    const QString fixedLine = QStringLiteral("0571-88886666");
    m_page->numbers.list->addItems({mobile, QStringLiteral("abc"), mobile, fixedLine});
    m_tab->webNumbers.list->addItems({mobile, mobile, fixedLine, QStringLiteral("12")});
    // Any modal the filters open is accepted at once.
    m_dialogs.setDefaultModal([](QDialog *) { return int(QDialog::Accepted); });
    // Clicked directly so that no finished filter is handled before the busy state is seen.
    m_page->numbers.duplicateButton->click();
    EXPECT_FALSE(m_page->bsSkinButton154->isEnabled());
    click(m_tab->webNumbers.invalidButton);
    // Both filters run at the same time, and the wait ends when the buttons of both lists are
    // enabled again, within the hang guard.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return m_page->bsSkinButton154->isEnabled() && m_tab->webNumbers.inputButton->isEnabled();
    }, HangGuardMilliseconds));
    // The duplicate filter kept the first mobile and the invalid entry "abc". The invalid filter
    // kept the duplicate mobiles and dropped the fixed line and "12".
    EXPECT_EQ(items(m_page->numbers.list), (QStringList{mobile, QStringLiteral("abc"), fixedLine}));
    EXPECT_EQ(items(m_tab->webNumbers.list), (QStringList{mobile, mobile}));
    EXPECT_FALSE(MainWindowState.VoiceWebFilterInvalidBusy);
    EXPECT_FALSE(MainWindowState.FilterDuplicateBusy);
}

TEST_F(VoicePageTest, BatchesOfSixHundredAndARefusedBatchStaysListed)
{
    const struct {
        int numbers;
        int requests;
    } cases[] = {{600, 1}, {601, 2}, {1200, 2}, {1201, 3}};
    m_page->Memo6->setPlainText(QStringLiteral("您好，新店开业"));
    for (const auto &each : cases) {
        m_simulator->clearLog();
        addNumbers(each.numbers);
        send();
        EXPECT_EQ(requests().size(), each.requests) << each.numbers;
        EXPECT_EQ(m_page->numbers.list->count(), 0) << each.numbers;
        EXPECT_EQ(m_dialogs.lastText(),
                  QStringLiteral("发送完毕。\n\n成功 %1 条，失败 0 条").arg(each.numbers));
    }
    // All 600 + 601 + 1200 + 1201 = 3602 numbers from the four sends reached the provider.
    EXPECT_EQ(m_simulator->sent().size(), 600 + 601 + 1200 + 1201);

    // The first batch refused by the provider: its numbers stay, in order, with the message.
    m_simulator->addFault({QStringLiteral("api"), QStringLiteral("Execute"),
                           QStringLiteral("reply:<Root><Code>1002</Code><Message>余额不足</Message>"
                                          "</Root>"),
                           1});
    addNumbers(700);
    // With a started session, the operator's rights are checked.
    Session.SessionStarted = true;
    m_simulator->clearLog();
    // Without right 22 nothing goes.
    click(m_page->bsSkinButton154);
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(m_page->numbers.list->count(), 700);
    Session.OperatorRights[static_cast<std::size_t>(Right::SendPlainSms)] = true;
    send();
    // 700 numbers make batches of 600 and 100. The fault refuses the first batch, whose 600
    // numbers stay listed from 13900000000, and the 100 that were sent are removed.
    EXPECT_EQ(m_page->numbers.list->count(), 600);
    EXPECT_EQ(m_page->numbers.list->item(0)->text(), QStringLiteral("13900000000"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("发送完毕。\n\n成功 100 条，失败 600 条"));
    const QStringList responses = column(QStringLiteral(
        "SELECT Response FROM yysenddetail WHERE logId = (SELECT MAX(id) FROM yysend) ORDER BY id"));
    // There is one detail row per batch, in order, each with the provider's message.
    EXPECT_EQ(responses, (QStringList{QStringLiteral("余额不足"), QStringLiteral("发送成功！")}));
    EXPECT_EQ(column(QStringLiteral("SELECT oknum || '/' || wrongnum || '/' || phonenum FROM yysend "
                                    "ORDER BY id DESC LIMIT 1")),
              QStringList{QStringLiteral("100/600/700")});
    QSqlQuery log = RunStatement(m_module->connClient.database(),
                                 QStringLiteral("SELECT cznr FROM syslog"));
    ASSERT_TRUE(log.next());
    // The system log counts only the 100 numbers that went out.
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("发送语音短信：100条"));
    EXPECT_FALSE(log.next());
}

TEST_F(VoicePageTest, TextArrivesUnescapedInAWellFormedCommandAndLongTextIsRefusedFirst)
{
    m_page->Memo6->setPlainText(QStringLiteral("好").repeated(201));
    // 201 characters exceed the limit of 200 and are refused before anything else is checked, even
    // though no numbers are listed.
    click(m_page->bsSkinButton154);
    // Refused before the empty list is noticed.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("文本语音长度超过200字，不能发送。"));
    EXPECT_TRUE(requests().isEmpty());

    m_page->Memo6->setPlainText(QStringLiteral("a<b&c"));
    // "a<b&c" counts as its 5 typed characters.
    EXPECT_EQ(m_page->bsSkinStatusPanel2->text(),
              QStringLiteral("当前模式：文本语音,最多字数为200字。当前输入字数:5字"));
    addNumbers(2);
    send();
    ASSERT_EQ(requests().size(), 1);
    // The command parses as well-formed XML, the message arrives exactly as typed, and the memo
    // keeps the raw text.
    EXPECT_TRUE(requests().at(0).toObject().value(u"wellFormed").toBool());
    const QJsonArray sent = m_simulator->sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).toObject().value(u"content").toString(), QStringLiteral("a<b&c"));
    EXPECT_EQ(m_page->Memo6->toPlainText(), QStringLiteral("a<b&c"));

    // "保存到短信库" offers the text, not to be edited there.
    m_dialogs.queueModal([](QDialog *form) {
        auto *save = dynamic_cast<TFmAddPharse *>(form);
        EXPECT_NE(save, nullptr);
        if (save) {
            EXPECT_EQ(save->bsSkinDBMemo1->toPlainText(), QStringLiteral("a<b&c"));
            EXPECT_FALSE(save->bsSkinDBMemo1->isEnabled());
        }
        return int(QDialog::Rejected);
    });
    click(m_page->bsSkinButton146);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
}

TEST_F(VoicePageTest, CommandLinesOfBothModes)
{
    VoiceSendRequest request;
    request.numbers = QStringLiteral("13800138000,13900139000");
    request.fileMode = true;
    request.text = QStringLiteral("ignored");
    request.fileBase64 = "UklGRg==";
    request.fileType = QStringLiteral("WAV");
    const QStringList lines =
        SendVoice2Command(QStringLiteral("d&m"), QStringLiteral("p<w"), request)
            .split(QStringLiteral("\r\n"));
    // The command has 19 lines joined by CRLF. Login and password are XML-escaped, "&" as "&amp;"
    // and "<" as "&lt;".
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines.at(2), QStringLiteral("<LoginName>d&amp;m</LoginName>"));
    EXPECT_EQ(lines.at(3), QStringLiteral("<Password>p&lt;w</Password>"));
    EXPECT_EQ(lines.at(10), QStringLiteral("<FixSendTime></FixSendTime>"));
    // In file mode, SendType is 2, the text is left out, and the Base64 file goes in ByteContent
    // with its type.
    EXPECT_EQ(lines.at(12), QStringLiteral("<SendType>2</SendType>"));
    EXPECT_EQ(lines.at(13), QStringLiteral("<TextContent></TextContent>"));
    EXPECT_EQ(lines.at(15), QStringLiteral("<ByteContent>UklGRg==</ByteContent>"));
    EXPECT_EQ(lines.at(16), QStringLiteral("<FileType>WAV</FileType>"));
    request.fileMode = false;
    const QStringList text =
        SendVoice2Command(QString(), QString(), request).split(QStringLiteral("\r\n"));
    // In text mode, SendType is 0 with the text, and the file fields are empty even though the
    // request still holds them.
    EXPECT_EQ(text.at(12), QStringLiteral("<SendType>0</SendType>"));
    EXPECT_EQ(text.at(13), QStringLiteral("<TextContent>ignored</TextContent>"));
    EXPECT_EQ(text.at(15), QStringLiteral("<ByteContent></ByteContent>"));
    EXPECT_EQ(text.at(16), QStringLiteral("<FileType></FileType>"));
}

TEST_F(VoicePageTest, RecordingReadsBackAndItsHashReachesTheProvider)
{
    chooseFile([this](Tfluy &dialog) {
        click(dialog.BtStart);
        EXPECT_FALSE(dialog.BtStart->isEnabled());
        // Stopping writes the file. 10.81 KB is 11025 one-byte samples plus the WAV header.
        click(dialog.BtStop);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("声音录制完毕!"));
        EXPECT_EQ(dialog.Label6->text(), QStringLiteral("10.81 KB"));
        grab(dialog, "voice_file_dialog.png");
        click(dialog.bsSkinButton4);
    });
    const QString path = m_page->Memo6->toPlainText();
    // The file is named by the time of recording, under wavfile in the home directory.
    EXPECT_EQ(path, homePath(QStringLiteral("wavfile/wav20261212093000.wav")));
    EXPECT_FALSE(m_page->Memo6->isEnabled());
    // The recorded file is not readable or writable by group or other users.
    EXPECT_FALSE(QFile::permissions(path)
                 & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                    | QFileDevice::WriteOther));

    SF_INFO info{};
    SNDFILE *sound = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr);
    sf_close(sound);
    // Read back with libsndfile, the file is unsigned 8-bit PCM WAV, mono, 11025 Hz, with one
    // second of frames.
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.frames, 11025);

    // A second recording in the same second keeps the first.
    Tfluy again;
    click(again.BtStart);
    click(again.BtStop);
    EXPECT_EQ(again.Label1->text(), homePath(QStringLiteral("wavfile/wav20261212093000-2.wav")));

    addNumbers(2);
    send();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    const QJsonArray sent = m_simulator->sent();
    ASSERT_EQ(sent.size(), 2);
    // The provider receives the file's SHA-1, which must match the bytes on disk.
    EXPECT_EQ(sent.at(0).toObject().value(u"sha1").toString(), hash);
    // The send record keeps the file mode and the file's path in place of text.
    EXPECT_EQ(column(QStringLiteral("SELECT SendType || '|' || sendconn FROM yysend")),
              QStringList{QStringLiteral("语音文件|") + path});
}

TEST_F(VoicePageTest, SizeLimitMissingDeviceAndAFileGoneBeforeTheSend)
{
    const QString exact = homePath(QStringLiteral("exact.wav"));
    const QString large = homePath(QStringLiteral("large.WAV"));
    // Both files start with "RIFF" at 0 and "WAVE" at 8, and the rest is 0x80 bytes. One is
    // exactly VoiceFileLimit long, and the other is one byte longer and has an upper-case
    // extension.
    for (const auto &[name, size] : {std::pair{exact, VoiceFileLimit}, {large, VoiceFileLimit + 1}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray content(size, '\x80');
        content.replace(0, 4, "RIFF");
        content.replace(8, 4, "WAVE");
        file.write(content);
    }
    SetSoundInputFactory({});
    chooseFile([&](Tfluy &dialog) {
        m_dialogs.queueFileName(large);
        click(dialog.bsSkinButton3);
        // One byte over the limit shows the size in red and disables OK.
        EXPECT_TRUE(dialog.Label6->styleSheet().contains(QStringLiteral("red")));
        EXPECT_TRUE(dialog.Label6->text().endsWith(QStringLiteral("文件超过1MB，不能发送。")));
        EXPECT_FALSE(dialog.bsSkinButton4->isEnabled());
        grab(dialog, "voice_file_too_large.png");
        m_dialogs.queueFileName(exact);
        click(dialog.bsSkinButton3);
        // A file of exactly the limit is accepted.
        EXPECT_EQ(dialog.Label6->text(), QStringLiteral("1015.63 KB"));
        EXPECT_TRUE(dialog.bsSkinButton4->isEnabled());
        click(dialog.bsSkinButton4);
    });
    EXPECT_EQ(m_page->Memo6->toPlainText(), exact);

    // The file is gone at the send: nothing is recorded or sent, the controls come back.
    addNumbers(3);
    QFile::remove(exact);
    send();
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("语音文件无法读取，不能发送：")));
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(column(QStringLiteral("SELECT id FROM yysend")).isEmpty());
    EXPECT_EQ(m_page->numbers.list->count(), 3);
    EXPECT_TRUE(m_page->bsSkinButton154->isEnabled());

    // Cancelling the dialog goes back to text mode with an empty memo.
    chooseFile([](Tfluy &dialog) { QTest::mouseClick(dialog.bsSkinButton5, Qt::LeftButton); });
    EXPECT_TRUE(m_page->bsSkinCheckRadioBox33->isChecked());
    EXPECT_TRUE(m_page->Memo6->toPlainText().isEmpty());

    // Without a sound input the recording says so; outside recorders come from system.ini.
    Tfluy dialog;
    click(dialog.bsSkinButton1);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("没有找到录音机程序。")));
    QFile settings(homePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    // recorder=true under [system] lets the second button run without showing any message.
    settings.write("[system]\nrecorder=true\n");
    settings.close();
    m_dialogs.clear();
    click(dialog.bsSkinButton2);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    click(dialog.BtStart);
    // With no sound input, starting fails, and the start and stop buttons stay as they were.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("媒体设备初始化失败！"));
    EXPECT_TRUE(dialog.BtStart->isEnabled());
    EXPECT_FALSE(dialog.BtStop->isEnabled());
    click(dialog.bsSkinButton4);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("文件不存在，请用系统录音软件重新录制！"));
    // With nothing recorded, OK reports the missing file, and the dialog ends as rejected.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(VoicePageTest, ADatabaseFailureStopsFurtherRequests)
{
    RunStatement(m_module->connWX.database(), QStringLiteral("DROP TABLE yysenddetail"));
    m_page->Memo6->setPlainText(QStringLiteral("新品到店"));
    addNumbers(1201);
    send();
    // The first batch went out before its record failed; nothing more was asked.
    EXPECT_EQ(requests().size(), 1);
    // Of 1201 numbers, the first 600 left the list, the other 601 stay unsent, and the yysend row
    // keeps 600 ok.
    EXPECT_EQ(m_page->numbers.list->count(), 601);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("发送中断：")));
    EXPECT_TRUE(m_dialogs.lastText().endsWith(QStringLiteral("成功 600 条，失败 0 条")));
    EXPECT_EQ(column(QStringLiteral("SELECT oknum FROM yysend")), QStringList{QStringLiteral("600")});
    // The send button is enabled again after the interruption.
    EXPECT_TRUE(m_page->bsSkinButton154->isEnabled());
}

TEST_F(VoicePageTest, StartTimeSetThenCancelledSendsAtOnce)
{
    m_page->Memo6->setPlainText(QStringLiteral("周末特价"));
    addNumbers(1);
    m_dialogs.queueModal([](QDialog *form) {
        auto *setup = static_cast<TFmDssendTimeSetup *>(form);
        setup->DateTimePicker1->setDate(QDate(2026, 12, 24));
        setup->DateTimePicker2->setTime(QTime(20, 0));
        // btnOKClick is called directly to take the chosen date and time.
        setup->btnOKClick();
        return setup->result();
    });
    click(m_page->bsSkinButton155);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("设定成功。"));
    // The panel that shows the start time appears once the time is set.
    EXPECT_TRUE(m_page->bsSkinPanel112->isVisible());
    EXPECT_EQ(m_page->bsSkinStdLabel31->text(), QStringLiteral("2026-12-24 20:00:00"));
    grab(*m_tab, "voice_page.png");

    m_dialogs.queueAnswer(vcl::Answer::Yes);
    // This button cancels the start time after a Yes. The send then goes at once, with no sendTime
    // and a NULL dstime.
    click(m_page->bsSkinButton159);
    EXPECT_FALSE(m_page->bsSkinPanel112->isVisible());
    send();
    ASSERT_EQ(m_simulator->sent().size(), 1);
    EXPECT_TRUE(m_simulator->sent().at(0).toObject().value(u"sendTime").toString().isEmpty());
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(dstime, '-') FROM yysend")),
              QStringList{QStringLiteral("-")});
}

TEST_F(VoicePageTest, RecordsOfHalfOpenDaysWithTheirBatchesAndTheBalance)
{
    m_page->Memo6->setPlainText(QStringLiteral("会员日"));
    addNumbers(601);
    send();
    // The 601-number send is moved to the last second of the 12th, and a one-number send to the
    // first second of the 13th, to test the day boundary.
    RunStatement(m_module->connWX.database(),
                 QStringLiteral("UPDATE yysend SET sendtime = '2026-12-12 23:59:59'"));
    const int other = m_module->InsertVoiceSend(QString(), 1, 1, QStringLiteral("次日"), QString(),
                                                QStringLiteral("文本语音"));
    RunStatement(m_module->connWX.database(),
                 QStringLiteral("UPDATE yysend SET sendtime = '2026-12-13 00:00:00', oknum = 1 "
                                "WHERE id = ?"),
                 {other});

    TVoiceRecordsPage *records = m_tab->bsSkinTabSheet34;
    records->DateTimePicker4->setDate(QDate(2026, 12, 12));
    records->DateTimePicker5->setDate(QDate(2026, 12, 12));
    click(records->bsSkinButton168);
    // An end date of the 12th stops before the 13th begins, so only the first send is counted. An
    // end of the 13th takes in both, 601 + 1 = 602.
    EXPECT_EQ(records->bsSkinStdLabel75->text(), QStringLiteral("共发送 1  批语音短信。成功数：601"));
    records->DateTimePicker5->setDate(QDate(2026, 12, 13));
    click(records->bsSkinButton168);
    EXPECT_EQ(records->bsSkinStdLabel75->text(), QStringLiteral("共发送 2  批语音短信。成功数：602"));
    m_tab->pages->setCurrentWidget(records);
    grab(*m_tab, "voice_records_page.png");

    records->bsSkinDBGrid18->setCurrentIndex(records->bsSkinDBGrid18->model()->index(0, 1));
    m_dialogs.queueModal([this](QDialog *form) {
        auto *viewer = static_cast<TFyydxxj *>(form);
        EXPECT_EQ(viewer->Memo1->toPlainText(), QStringLiteral("会员日"));
        // The 601-number send has two detail rows, for batches of 600 and 1, and the second row
        // holds the number with index 600.
        EXPECT_EQ(viewer->bsSkinDBGrid1->model()->rowCount(), 2);
        viewer->bsSkinDBGrid1->setCurrentIndex(viewer->bsSkinDBGrid1->model()->index(1, 2));
        EXPECT_EQ(viewer->Memo2->toPlainText(), QStringLiteral("13900000600"));
        viewer->resize(962, 502);
        grab(*viewer, "voice_results_viewer.png");
        return int(QDialog::Rejected);
    });
    click(records->bsSkinButton184);
    EXPECT_EQ(m_dialogs.modalCount(), 1);

    // The export and its log line.
    Session.SessionStarted = true;
    // The export writes the file chosen in the queued dialog, and with the session started it adds
    // a log line.
    m_dialogs.queueFileName(homePath(QStringLiteral("voice.xlsx")));
    click(records->bsSkinButton209);
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("voice.xlsx"))));
    QSqlQuery log = RunStatement(m_module->connClient.database(),
                                 QStringLiteral("SELECT cznr FROM syslog"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("导出语音短信发送记录。"));

    // Type 2 reads the voice balance, 100000 less the 601 sent on voice, and type 1 reads the
    // untouched SMS balance. A wrong password reads 0.
    EXPECT_EQ(ShowVoiceAccount(2), 100000 - 601);
    EXPECT_EQ(ShowVoiceAccount(1), 50);
    GatewayState.ApiPassword = QStringLiteral("wrong");
    EXPECT_EQ(ShowVoiceAccount(2), 0);
}

TEST(VoiceFileSizeText, Units)
{
    // Sizes up to 1024 stay in bytes. Larger sizes use the largest unit that fits, so 1536 KB
    // gives "1.5 MB".
    EXPECT_EQ(FileSizeText(0), QStringLiteral("0 bytes"));
    EXPECT_EQ(FileSizeText(1024), QStringLiteral("1024 bytes"));
    EXPECT_EQ(FileSizeText(2048), QStringLiteral("2 KB"));
    EXPECT_EQ(FileSizeText(1536 * 1024), QStringLiteral("1.5 MB"));
    EXPECT_EQ(FileSizeText(3LL * 1024 * 1024 * 1024), QStringLiteral("3 GB"));
}

} // namespace
