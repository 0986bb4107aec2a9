/*
 * Tests the account database backup and restore. It covers the exit sequence deciding from the
 * schedule whether to back up, snapshots taken while another connection holds an uncommitted
 * write, backups abandoned from another thread, and the backup dialog's save, manual backup and
 * restore paths. The fixture points HOME at a scratch folder, opens the account databases, and
 * counts voice-box closings and process ends through injected handlers, so the process keeps
 * running. Modal dialogs are answered by callbacks queued on m_dialogs before the call that shows
 * them, and m_clock fixes the time the schedule sees.
 */
#include "app/Tdatabakform.h"
#include "app/Texitos.h"
#include "app/exit_sequence.h"
#include "app/process_end.h"
#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "core/backup_schedule.h"
#include "core/main_window_services.h"
#include "core/rights.h"
#include "data/backup_abandonment.h"
#include "data/database_backup.h"
#include "data/database_error.h"
#include "data/schema/database_schema.h"
#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/held_database.h"
#include "tests/support/queued_input.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <optional>
#include <thread>

namespace {

class BackupTest : public DatabaseFixture {
protected:
    // HOME is swapped before the databases open, so the fixed backup folder, which the tests
    // expect under m_home, lands in the scratch home. dmSMS is set to the fixture's module so that
    // application code reaching it uses the test's databases.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Services().CloseVoiceBoxes = [this] { ++m_boxesClosed; };
        setProcessEndHandler([this] { ++m_processEnded; });
    }

    void TearDown() override
    {
        // The handler is cleared before teardown because its lambda captures this, which will not
        // outlive the test.
        setProcessEndHandler(nullptr);
        qputenv("HOME", m_oldHome);
        DatabaseFixture::TearDown();
    }

    // The folder that schedule and exit backups go to: the fixed root under the home plus v100.
    // The trailing slash lets a file name be appended directly.
    QString fixedAccountBackups() const
    {
        return m_home.path() + QStringLiteral("/Quenlow短信数据备份/v100/");
    }

    static QStringList backupsIn(const QString &folder)
    {
        // Only *.ddat files, sorted by name; hidden partial files are left out because
        // QDir::Hidden is not requested.
        return QDir(folder).entryList({QStringLiteral("*.ddat")}, QDir::Files, QDir::Name);
    }

    void addMember(const QString &name)
    {
        m_module->ExecSql(QStringLiteral("INSERT INTO Custom (lid, khmc) VALUES (1, ?)"), {name});
    }

    // Members of a database file, read on a connection of its own.
    static QStringList membersOf(const QString &path)
    {
        QStringList names;
        {
            // The handle lives in an inner scope so that it is destroyed before removeDatabase is
            // called. A file that does not open yields an empty list.
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            database.setDatabaseName(path);
            if (database.open()) {
                QSqlQuery query(QStringLiteral("SELECT khmc FROM Custom ORDER BY ID"), database);
                while (query.next())
                    names << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        return names;
    }

    // The exit prompt answered by a click on one of its buttons.
    void answerExitPrompt(const char *button)
    {
        // The answer is queued before the prompt appears. The button is found by its object name,
        // and EXPECT_NE does not stop the callback when the form is not a Texitos.
        m_dialogs.queueModal([button](QDialog *form) {
            auto *prompt = qobject_cast<Texitos *>(form);
            EXPECT_NE(prompt, nullptr);
            form->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            return form->result();
        });
    }

    QByteArray m_oldHome;
    int m_boxesClosed = 0;
    int m_processEnded = 0;
};

TEST_F(BackupTest, ScheduleDecidesTheBackupOnLeaving)
{
    struct Case {
        const char *config; // the keys of config.ini
        QDate day;
        bool backedUp;
    };
    // 2026-12-04 is a Friday, 2026-12-06 a Sunday, 2026-12-07 a Monday.
    const Case cases[] = {
        {"dbfs=2,dbhs=4", QDate(2026, 12, 4), false},
        {"dbfs=2,dbhs=4", QDate(2026, 12, 5), true},
        {"dbfs=2,dbhs=0", QDate(2026, 12, 1), true},
        {"dbfs=1,dbz7=1", QDate(2026, 12, 6), true},
        {"dbfs=1,dbz7=1", QDate(2026, 12, 7), false},
        {"dbfs=0", QDate(2026, 12, 7), true},
        {"", QDate(2026, 12, 7), false},
    };
    // Each case starts with no backup folder and no config.ini, so only its own keys decide. For
    // example, "dbfs=2,dbhs=4" expects no backup on the first day and one on the next.
    for (const Case &each : cases) {
        SCOPED_TRACE(std::string(each.config) + " " + each.day.toString().toStdString());
        QDir(m_home.path() + QStringLiteral("/Quenlow短信数据备份")).removeRecursively();
        QFile::remove(accountFolder() + QStringLiteral("config.ini"));
        // Each "key=value" pair is split at its first '='. The empty config string yields no
        // pairs, so no key is written.
        for (const QString &pair : QString::fromLatin1(each.config).split(u',', Qt::SkipEmptyParts))
            writeAccountSetting(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        // The schedule is reloaded after the keys are written, so the exit sequence sees this
        // case's settings.
        database_backup::LoadBackupSchedule();
        m_clock.set(QDateTime(each.day, QTime(18, 0)));

        bool manualButtonShown = false;
        // The prompt records whether its backup-and-exit button was shown, then leaves by the
        // plain exit button, so any backup comes from the schedule alone.
        m_dialogs.queueModal([&](QDialog *form) {
            auto *prompt = static_cast<Texitos *>(form);
            manualButtonShown = !prompt->btnBackupAndExit->isHidden();
            prompt->btnExit->click();
            return form->result();
        });
        QWidget window;
        EXPECT_TRUE(RunExitSequence(window));
        EXPECT_EQ(backupsIn(fixedAccountBackups()).size(), each.backedUp ? 1 : 0);
        // The manual button is expected only when config.ini received no keys at all.
        EXPECT_EQ(manualButtonShown, QByteArray(each.config).isEmpty());
    }
    // Seven cases, each closing the voice boxes once.
    EXPECT_EQ(m_boxesClosed, 7);
}

TEST_F(BackupTest, CancellingTheExitKeepsTheWindowAndTheBoxes)
{
    AttachExitSequence();
    // A login procedure that always succeeds lets FormCreate finish without user input.
    setLoginProcedure([](TFmMain *) { return true; });
    TFmMain window;
    window.FormCreate();
    window.show();
    answerExitPrompt("btnCancelExit");
    // The click is posted with a zero timer so that the modal prompt opens inside processEvents,
    // where the queued cancel answers it.
    QTimer::singleShot(0, window.bsSkinButton112, &QPushButton::click);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_boxesClosed, 0);

    // The second exit backs up and closes: the window hides, the boxes close once, and one backup
    // appears.
    answerExitPrompt("btnBackupAndExit");
    QTimer::singleShot(0, window.bsSkinButton112, &QPushButton::click);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_boxesClosed, 1);
    EXPECT_EQ(backupsIn(fixedAccountBackups()).size(), 1);
    setLoginProcedure(nullptr);
}

TEST_F(BackupTest, SnapshotHoldsTheCommittedRowsOnly)
{
    addMember(QStringLiteral("已提交"));
    // Another connection holds a write that is not committed.
    QSqlDatabase writer =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    writer.setDatabaseName(accountFile(DatabaseFile::Main));
    ASSERT_TRUE(writer.open());
    // The open transaction keeps the inserted row invisible to other connections until it ends.
    ASSERT_TRUE(writer.transaction());
    RunStatement(writer, QStringLiteral("INSERT INTO Custom (lid, khmc) VALUES (1, '未提交')"));

    // Both backups run while the write is pending. The folders differ only by a trailing slash,
    // and both files land in bak/v100.
    const QString first = database_backup::BackupAccountDatabase(m_home.path() + "/bak");
    const QString second = database_backup::BackupAccountDatabase(m_home.path() + "/bak/");
    // The rollback comes only after both backups, so the uncommitted row existed during both
    // snapshots.
    writer.rollback();
    writer.close();
    // The handle is dropped before removeDatabase, so no copy of the connection is still alive.
    writer = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));

    // Two backups in one second keep both.
    EXPECT_NE(first, second);
    // A second backup within the same second gets the "-2" suffix rather than replacing the first.
    EXPECT_TRUE(second.endsWith(QStringLiteral("-2.ddat"))) << second.toStdString();
    EXPECT_EQ(backupsIn(m_home.path() + QStringLiteral("/bak/v100")).size(), 2);
    // 0x0077 masks Qt's group and other permission bits, so the file must be readable by its owner
    // only.
    EXPECT_EQ(QFileInfo(first).permissions() & 0x0077, 0);
    EXPECT_NO_THROW(database_backup::CheckRestoreFile(first));
    const QStringList members = membersOf(first);
    EXPECT_TRUE(members.contains(QStringLiteral("已提交")));
    EXPECT_FALSE(members.contains(QStringLiteral("未提交")));
}

// A backup given up from another thread leaves no file, whether given up before it began or
// while its snapshot waited for the database; one given up once it was whole is kept.
TEST_F(BackupTest, GivenUpBackupLeavesNoFile)
{
    // The module's connections are closed first, so during each case only the backup and
    // HeldDatabase use the main file.
    m_module->CloseDatabases();
    enum class When { BeforeItBegins, WhileItWaits, AfterItIsWhole };
    struct Case {
        const char *name;
        When when;
        int backups;
    };
    const Case cases[] = {
        {"BeforeItBegins", When::BeforeItBegins, 0},
        {"WhileItWaits", When::WhileItWaits, 0},
        {"AfterItIsWhole", When::AfterItIsWhole, 1},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Characters that a file URI must escape, since SQLite opens the partial file by URI.
        const QString folder = m_home.path() + QStringLiteral("/备份 #?%20-") + each.name;
        const QDir backups(folder + QStringLiteral("/v100"));
        // Joins the dot-prefixed entries of the backup folder, hidden ones included, into one
        // string. The partial backup file is expected here while the snapshot is under way.
        const auto hiddenFiles = [&] {
            return backups.entryList(QDir::Files | QDir::Hidden | QDir::System)
                .filter(QRegularExpression(QStringLiteral("^\\.")))
                .join(u' ')
                .toStdString();
        };
        database_backup::BackupAbandonment abandonment;
        // Abandoned before the thread starts, so the backup must refuse without writing anything.
        if (each.when == When::BeforeItBegins)
            abandonment.abandon();
        std::optional<HeldDatabase> held;
        // Another connection holds the main database, so the snapshot cannot finish until it is
        // released.
        if (each.when == When::WhileItWaits) {
            held.emplace(accountFile(DatabaseFile::Main));
            ASSERT_TRUE(held->held());
        }
        QString error;
        // The backup runs on its own thread so this one can abandon it midway. The error message
        // is captured by reference and read only after join.
        std::thread backup([&] {
            try {
                database_backup::BackupAccountDatabase(folder, &abandonment);
            } catch (const DatabaseError &failure) {
                error = failure.message();
            }
        });
        if (each.when == When::WhileItWaits) {
            QDeadlineTimer deadline(HangGuardMilliseconds);
            // Polls every 2 ms until the partial file appears or HangGuardMilliseconds pass, so a
            // hang fails the check instead of stalling the test.
            while (hiddenFiles().empty() && !deadline.hasExpired())
                QThread::msleep(2);
            EXPECT_NE(hiddenFiles(), "");
            // Abandoning must delete the partial file at once, while the database is still held.
            // The hold is released only afterwards, letting the thread end.
            abandonment.abandon();
            EXPECT_EQ(hiddenFiles(), "");
            held->release();
        }
        backup.join();
        // Abandoning after the thread has finished must not remove the finished file.
        if (each.when == When::AfterItIsWhole)
            abandonment.abandon();
        EXPECT_EQ(backupsIn(backups.path()).size(), each.backups);
        EXPECT_EQ(hiddenFiles(), "");
        // The "备份已放弃" message is expected exactly in the cases that keep no file.
        EXPECT_EQ(error.contains(QStringLiteral("备份已放弃")), each.backups == 0)
            << error.toStdString();
    }
}

TEST_F(BackupTest, FailedBackupOnLeavingIsSaidAndTheWindowStillCloses)
{
    // A file where the backup folder should be.
    QFile blocker(m_home.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // dbfs 0, which backed up on leaving in the schedule test, is combined with a plain file as
    // the folder, so the leaving backup runs and fails.
    BackupSchedule.dbfs = 0;
    BackupSchedule.dbps = blocker.fileName();
    answerExitPrompt("btnExit");
    QWidget window;
    EXPECT_TRUE(RunExitSequence(window));
    // The failure is reported in a message, yet RunExitSequence still returns true and the boxes
    // still close once.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("数据库备份失败：")))
        << m_dialogs.lastText().toStdString();
    EXPECT_EQ(m_boxesClosed, 1);
}

TEST_F(BackupTest, SavingTheScheduleRefusesTheFixedFolderTwice)
{
    Tdatabakform dialog;
    dialog.FormShow();
    dialog.show();
    // Screenshots of both forms go to the test output folder; no check reads them.
    dialog.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/backup_dialog.png"));
    Texitos prompt;
    prompt.show();
    prompt.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/exit_prompt.png"));
    // With no config.ini, the dialog opens on the fixed folder with no mode button checked, while
    // BackupSchedule.dbfs reads 3.
    EXPECT_EQ(dialog.edtCardNo->text(), database_backup::FixedBackupFolder());
    EXPECT_EQ(dialog.modeButtons->checkedId(), -1);
    EXPECT_EQ(BackupSchedule.dbfs, 3);
    dialog.chkDoubleBackup->setChecked(true);
    dialog.modeButtons->button(0)->setChecked(true);
    // Double backup with the fixed folder as its second path is refused: the message is shown, the
    // box is unchecked, and no config.ini is written.
    dialog.btnSaveSchedule->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("开始双重备份，两个备份路径不能相同。"));
    EXPECT_FALSE(dialog.chkDoubleBackup->isChecked());
    EXPECT_FALSE(QFile::exists(accountFolder() + QStringLiteral("config.ini")));

    // Another folder is kept, with its log line.
    Session.SessionStarted = true;
    dialog.edtCardNo->setText(m_home.path() + QStringLiteral("/elsewhere/"));
    dialog.chkDoubleBackup->setChecked(true);
    // Weekday box 6 is stored as dbz7 and day-list row 4 as dbhs 4. Mode button 0, checked
    // earlier, is stored as dbfs 0, and the double-backup box as zscbf.
    dialog.chkWeekdays[6]->setChecked(true);
    dialog.lstDays->setCurrentRow(4);
    dialog.btnSaveSchedule->click();
    EXPECT_EQ(dialog.result(), Tdatabakform::Closed);
    const TelvoroBackupSchedule stored =
        database_backup::ReadBackupSchedule(accountFolder() + QStringLiteral("config.ini"));
    EXPECT_EQ(stored.dbfs, 0);
    EXPECT_TRUE(stored.dbz7);
    EXPECT_FALSE(stored.dbz1);
    EXPECT_EQ(stored.dbhs, 4);
    EXPECT_TRUE(stored.zscbf);
    EXPECT_EQ(stored.dbps, m_home.path() + QStringLiteral("/elsewhere/"));
    // The saved schedule also becomes the live BackupSchedule.
    EXPECT_EQ(BackupSchedule.dbps, stored.dbps);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("数据库备份设置。")}),
              1);
}

TEST_F(BackupTest, BackupCommandNeedsItsRightAndSaysSuccessAfterABackup)
{
    Session.SessionStarted = true;
    QWidget parent;
    // Without the DatabaseBackup right, the command only shows the refusal text.
    ShowBackupDialog(parent);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限管理数据备份设置，请联系管理。"));

    Session.OperatorRights[static_cast<int>(Right::DatabaseBackup)] = true;
    // With the right, backup-now is clicked inside the modal, which gives one file in the fixed
    // folder and the success text.
    m_dialogs.queueModal([](QDialog *form) {
        auto *dialog = static_cast<Tdatabakform *>(form);
        dialog->btnBackupNow->click();
        return form->result();
    });
    ShowBackupDialog(parent);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("数据库备份成功。"));
    EXPECT_EQ(backupsIn(fixedAccountBackups()).size(), 1);
}

TEST_F(BackupTest, ManualBackupRefusesAnEmptyOrRelativeFolder)
{
    // Today's folder, so that a relative folder would land in the test's home.
    const QString startFolder = QDir::currentPath();
    // The working folder moves to the scratch home, so a relative path, if it were accepted, would
    // create a folder that the end checks see.
    ASSERT_TRUE(QDir::setCurrent(m_home.path()));
    // Records whether /v100 existed, so the test removes it only when it appeared during the
    // cases.
    const bool rootHadAccount = QFileInfo::exists(QStringLiteral("/v100"));
    const std::pair<QString, const char16_t *> cases[] = {
        {QString(), u"数据库备份失败：备份路径为空，请选择一个备份文件夹。"},
        {QStringLiteral("   "), u"数据库备份失败：备份路径为空，请选择一个备份文件夹。"},
        {QStringLiteral("backups"),
         u"数据库备份失败：备份路径必须是完整的文件夹路径（以“/”开头）：backups"},
        {QStringLiteral("d:\\Quenlow短信数据备份\\"),
         u"数据库备份失败：备份路径必须是完整的文件夹路径（以“/”开头）：d:\\Quenlow短信数据备份\\"},
    };
    for (const auto &[folder, said] : cases) {
        SCOPED_TRACE(folder.toStdString());
        m_dialogs.clear();
        m_dialogs.queueModal([&folder](QDialog *form) {
            auto *dialog = static_cast<Tdatabakform *>(form);
            dialog->show();
            dialog->edtCardNo->setText(folder);
            QueuedClick(dialog->btnBackupNow);
            // The dialog stays open after the refusal; "关闭" ends it.
            EXPECT_TRUE(dialog->isVisible());
            QueuedClick(dialog->btnClose);
            return form->result();
        });
        QWidget parent;
        ShowBackupDialog(parent);
        // Each case must produce exactly one message, the refusal, compared as the whole list of
        // texts.
        EXPECT_EQ(m_dialogs.texts(), QStringList(QString::fromUtf16(said)));
    }
    EXPECT_FALSE(QFileInfo::exists(m_home.path() + QStringLiteral("/backups")));
    // A drive-letter path must not be taken as a relative folder whose name starts with "d:".
    EXPECT_FALSE(QFileInfo::exists(m_home.path() + QStringLiteral("/d:")));
    EXPECT_TRUE(QDir(m_home.path()).entryList({QStringLiteral("d:*")}).isEmpty());
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("/v100")), rootHadAccount);
    if (!rootHadAccount)
        QDir(QStringLiteral("/v100")).removeRecursively();
    QDir::setCurrent(startFolder);
}

TEST_F(BackupTest, RestoreRefusesWhatIsNoBackupOfThisSystem)
{
    // This member is what each refused restore must leave readable.
    addMember(QStringLiteral("张三"));
    const QString text = m_home.path() + QStringLiteral("/note.ddat");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hello");
    }
    // A real backup, the source of the truncated, newer and short-column copies.
    const QString good = database_backup::BackupAccountDatabase(m_home.path() + "/bak");
    const QString truncated = m_home.path() + QStringLiteral("/truncated.ddat");
    {
        QFile source(good);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile target(truncated);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        // Half of the backup's bytes, so the file begins like the database but is cut off.
        target.write(source.read(source.size() / 2));
    }
    const QString newer = m_home.path() + QStringLiteral("/newer.ddat");
    ASSERT_TRUE(QFile::copy(good, newer));
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        database.setDatabaseName(newer);
        ASSERT_TRUE(database.open());
        // A user_version far above the schema's makes this copy look like it comes from a later
        // program version.
        RunStatement(database, QStringLiteral("PRAGMA user_version = 9999"));
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    // The right id and version, but none of the account's tables; and one column short.
    const QString hollow = m_home.path() + QStringLiteral("/hollow.ddat");
    const QString shortColumn = m_home.path() + QStringLiteral("/short.ddat");
    ASSERT_TRUE(QFile::copy(good, shortColumn));
    {
        const DatabaseFileSchema &schema = SchemaOf(DatabaseFile::Main);
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("hollow"));
        database.setDatabaseName(hollow);
        ASSERT_TRUE(database.open());
        RunStatement(database,
                     QStringLiteral("PRAGMA application_id = %1").arg(schema.applicationId));
        RunStatement(database, QStringLiteral("PRAGMA user_version = %1").arg(schema.version));
        RunStatement(database, QStringLiteral("CREATE TABLE notes (text TEXT)"));
        database.close();
        database.setDatabaseName(shortColumn);
        ASSERT_TRUE(database.open());
        // Custom loses bz, so the refusal must name Custom.bz.
        RunStatement(database, QStringLiteral("ALTER TABLE Custom DROP COLUMN bz"));
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("hollow"));

    // The main file's bytes before the cases, compared at the end to show that no refused restore
    // changed it.
    const QByteArray before = [&] {
        QFile file(accountFile(DatabaseFile::Main));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const std::pair<QString, const char16_t *> cases[] = {
        {text, u"不是本系统的数据库备份文件"},
        {truncated, u"备份文件已损坏"},
        {accountFile(DatabaseFile::MsgLib), u"不是本系统的会员数据库备份文件"},
        {newer, u"较新版本"},
        {hollow, u"备份文件缺少程序需要的数据表或字段"},
        {shortColumn, u"Custom.bz"},
        {m_home.path() + QStringLiteral("/missing.ddat"), u"无法读取文件"},
    };
    // Each case answers the file dialog with its path and the confirmation with Yes, so the
    // refusal comes from checking the file. MsgLib's own file is refused as the wrong kind of
    // backup.
    for (const auto &[path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        Tdatabakform dialog;
        dialog.FormShow();
        m_dialogs.queueFileName(path);
        m_dialogs.queueAnswer(vcl::Answer::Yes);
        dialog.btnRestore->click();
        // No refused file may end the process.
        EXPECT_EQ(m_processEnded, 0);
        EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("数据恢复失败：")));
        EXPECT_TRUE(m_dialogs.lastText().contains(QString::fromUtf16(reason)))
            << m_dialogs.lastText().toStdString();
        // The account's data is untouched and usable.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc = ?"),
                         {QStringLiteral("张三")}),
                  1);
    }
    QFile file(accountFile(DatabaseFile::Main));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Checking the truncated file did not change its size.
    EXPECT_EQ(QFileInfo(truncated).size(), QFileInfo(good).size() / 2);
}

TEST_F(BackupTest, RestorePutsTheBackupInPlaceAndKeepsTheReplacedData)
{
    addMember(QStringLiteral("备份前"));
    const QString good = database_backup::BackupAccountDatabase(m_home.path() + "/bak");
    // Added after the backup, so its absence after the restore shows that the backup's rows
    // replaced the live ones.
    addMember(QStringLiteral("备份后"));

    Tdatabakform dialog;
    dialog.FormShow();
    // Given without a trailing slash; the file dialog is expected to receive it with one added.
    dialog.edtCardNo->setText(m_home.path() + QStringLiteral("/bak"));
    m_dialogs.queueFileName(good);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    dialog.btnRestore->click();
    // A successful restore ends the process, which the fixture's handler counts; on failure the
    // last text is printed.
    EXPECT_EQ(m_processEnded, 1) << m_dialogs.lastText().toStdString();
    EXPECT_EQ(m_dialogs.fileDialogFolders().value(0), m_home.path() + QStringLiteral("/bak/"));

    // After a restart the account shows the backup's rows.
    m_module->OpenDatabases();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc = ?"),
                     {QStringLiteral("备份前")}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc = ?"),
                     {QStringLiteral("备份后")}),
              0);
    // The data it replaced went into a backup first.
    const QStringList saved = backupsIn(fixedAccountBackups());
    ASSERT_EQ(saved.size(), 1);
    // The one file in the fixed folder holds the row added after the restored backup, so the
    // replaced data was saved before it was overwritten.
    EXPECT_TRUE(membersOf(fixedAccountBackups() + saved.first())
                    .contains(QStringLiteral("备份后")));
}

} // namespace
