// The program's own application object with its catch in the event dispatch: this suite has
// its own main, so every event of the tests goes through it.
#include "app/TFczyadd.h"
#include "app/telvoro_application.h"
#include "tests/app/operators_fixture.h"
#include "tests/support/runtime_folder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Name of a second connection to the account's main file, kept apart from the program's connection
// so that it can hold the lock.
const QString LockerConnection = QStringLiteral("write-lock-holder");

class DispatchGuardTest : public OperatorsFixture {
protected:
    void SetUp() override
    {
        OperatorsFixture::SetUp();
        // Wait for the write lock a moment, not the program's seconds.
        run(QStringLiteral("PRAGMA busy_timeout = 20"));
        // This connection, opened on the same SQLite file, can block the program's writes.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LockerConnection);
        locker.setDatabaseName(accountFile(DatabaseFile::Main));
        ASSERT_TRUE(locker.open());
    }
    void TearDown() override
    {
        // The QSqlDatabase handles are only locals, so the connection can be removed here.
        QSqlDatabase::removeDatabase(LockerConnection);
        OperatorsFixture::TearDown();
    }
    void holdWriteLock(bool hold)
    {
        QSqlDatabase locker = QSqlDatabase::database(LockerConnection);
        // BEGIN IMMEDIATE takes the write lock, so a program insert fails after the 20 ms busy
        // timeout; ROLLBACK releases the lock.
        QSqlQuery(locker).exec(hold ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("ROLLBACK"));
    }
    void fill(TFczyadd &editor, const QString &name)
    {
        editor.bsSkinEdit1->setText(name);
        editor.bsSkinPasswordEdit1->setText(QStringLiteral("123456"));
        editor.bsSkinPasswordEdit2->setText(QStringLiteral("123456"));
        // The editor takes a new group's id, from a group named after the operator plus 组 with
        // right 1.
        editor.bsSkinEdit4->setText(QString::number(addGroup(name + u'组', {1})));
    }
    qint64 operatorsNamed(const QString &name)
    {
        return text(QStringLiteral("select count(*) from czyb where czyname = ?"), {name})
            .toLongLong();
    }
};

TEST_F(DispatchGuardTest, DatabaseErrorOfAQueuedClickIsShownRolledBackAndTheProgramRunsOn)
{
    // The guard under test lives in this application class, which main creates.
    ASSERT_NE(qobject_cast<TelvoroApplication *>(QCoreApplication::instance()), nullptr);
    TFczyadd editor;
    fill(editor, QStringLiteral("收银员"));
    holdWriteLock(true);
    // Queued, so that the click and its failing insert run inside event dispatch and not in the
    // test's own call.
    QMetaObject::invokeMethod(editor.btnAdd, &QPushButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // The lock is released only after processEvents has delivered the click.
    holdWriteLock(false);

    ASSERT_EQ(m_dialogs.shown().size(), 1);
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);
    EXPECT_FALSE(m_dialogs.lastText().isEmpty());
    // After the error, no transaction stays open and no row is left.
    EXPECT_FALSE(m_module->connClient.inTransaction());
    EXPECT_EQ(operatorsNamed(QStringLiteral("收银员")), 0);

    // The same click once the lock is gone goes through.
    m_dialogs.clear();
    QMetaObject::invokeMethod(editor.btnAdd, &QPushButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("增加成功！"));
    EXPECT_EQ(operatorsNamed(QStringLiteral("收银员")), 1);
}

// Collects what the program writes to its log while it lives.
class LogCapture {
public:
    // The handler is a plain function, so it reaches the list through the static pointer; the
    // earlier handler is kept for restoring.
    LogCapture() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        // Restoring the handler first means no message reaches a pointer that is being cleared.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QString text() const { return m_lines.join(u'\n'); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Messages that arrive when no capture is alive are dropped.
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(DispatchGuardTest, BusyDatabaseIsToldInWordsAndTheStatementGoesToTheLogOnly)
{
    TFczyadd editor;
    fill(editor, QStringLiteral("收银员"));
    holdWriteLock(true);
    QString logged;
    {
        // The scope limits the capture to the queued click.
        const LogCapture log;
        QMetaObject::invokeMethod(editor.btnAdd, &QPushButton::click, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        logged = log.text();
    }
    holdWriteLock(false);

    ASSERT_EQ(m_dialogs.shown().size(), 1);
    const QString shown = m_dialogs.lastText();
    EXPECT_EQ(shown, QStringLiteral("数据库操作失败：保存数据时数据库正忙（正被其他程序或操作使用），"
                                    "请稍后再试。"));
    // None of the statement, the table or the driver's words may reach the dialog; the log checks
    // below show that they go there instead.
    for (const char *technical : {"INSERT", "czyb", "locked", "fetch"})
        EXPECT_FALSE(shown.contains(QLatin1String(technical), Qt::CaseInsensitive)) << technical;
    EXPECT_TRUE(logged.contains(QStringLiteral("INSERT INTO \"czyb\""))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("database is locked"))) << logged.toStdString();
    EXPECT_EQ(operatorsNamed(QStringLiteral("收银员")), 0);
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs offscreen unless the environment already chooses a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const RuntimeFolder runtime;
    ::testing::InitGoogleTest(&argc, argv);
    // Created after InitGoogleTest, so argc and argv no longer hold the gtest flags; every test
    // event goes through this object.
    TelvoroApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
