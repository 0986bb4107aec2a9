/*
 * Drives the main window through its buttons with a scripted dialog runner and checks both the
 * list it keeps and the package it writes. ScriptedDialogs answers every chooser, message and
 * progress dialog: each file chooser takes the next queued answer, messages are recorded, and the
 * progress callback can stop a save or change files midway. FrmMainTest hands that runner to a
 * fresh TFrmMain and offers browse and save helpers that queue an answer and then click. The
 * expected bytes show the package format: for each file, its name, a zero byte, its length in four
 * little-endian bytes, then its content. A few tests use the real runner and the program's own
 * set-up, and must undo that set-up before they end.
 */
#include "packora/application_setup.h"
#include "packora/frm_main.h"

#include "tests/packora/ordinary_user.h"
#include "tests/packora/package_fixture.h"
#include "tests/packora/special_files.h"
#include "tests/support/hang_guard.h"
#include "tests/support/other_locale.h"
#include "tests/support/queued_input.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <csignal>
#include <deque>

namespace {

using packora::DialogRunner;

// One recorded showMessage call, kept so tests can check the caption, text and kind of everything
// shown.
struct ShownMessage {
    QString caption;
    QString text;
    DialogRunner::MessageKind kind;
};

// Answers the choosers from a script and keeps every message shown.
class ScriptedDialogs : public DialogRunner {
public:
    // Records which chooser opened, then answers with the next scripted list. With nothing queued
    // it returns an empty list, which the window takes as a cancelled chooser, as the cancelled
    // browse and save tests rely on.
    QStringList runFileDialog(QFileDialog& dialog) override
    {
        openedDialogs.append(dialog.objectName());
        if (answers.empty()) {
            return {};
        }
        QStringList answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void showMessage(QWidget*, const QString& caption, const QString& text,
                     MessageKind kind) override
    {
        messages.push_back({caption, text, kind});
    }

    // Keeps the caption and label and returns a callback that logs each (done, total) pair and
    // runs duringSave. The callback returns false once done reaches stopAt, which the save takes
    // as the user stopping it. The callback holds this, so it must not outlive the runner.
    Progress beginProgress(QWidget*, const QString& caption, const QString& label) override
    {
        progressCaption = caption;
        progressLabel = label;
        return [this](qint64 done, qint64 total) {
            progress.append({done, total});
            if (duringSave) {
                duringSave(done);
            }
            return done < stopAt;
        };
    }

    // One list per chooser opening, taken from the front in the order the choosers open.
    std::deque<QStringList> answers;
    QString progressCaption;
    QString progressLabel;
    QList<std::pair<qint64, qint64>> progress;
    // The default never stops a save; tests lower it to 1 MiB to stop partway and set it back
    // afterwards.
    qint64 stopAt = std::numeric_limits<qint64>::max();
    std::function<void(qint64 done)> duringSave;  // what happens while the save goes on
    QStringList openedDialogs;
    std::vector<ShownMessage> messages;
};

class FrmMainTest : public PackageFolderTest {
protected:
    FrmMainTest()
    {
        // The raw pointer is taken before ownership moves into the window, and it stays valid only
        // as long as m_window lives.
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        m_window = std::make_unique<TFrmMain>(std::move(dialogs));
    }

    template <typename Widget>
    Widget* child(const char* name) const
    {
        // A missing widget fails the test with its name here, since the window's parts are checked
        // by object name.
        auto* widget = m_window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(const char* button) { child<QPushButton>(button)->click(); }
    // As the user's click arrives: through the event loop.
    void queuedClick(const char* button) { QueuedClick(child<QPushButton>(button)); }

    // Queues the answer before clicking, because the click opens the chooser at once and takes the
    // front answer.
    void browse(const QStringList& chosen)
    {
        m_dialogs->answers.push_back(chosen);
        click("Button1");
    }

    void save(const QString& target)
    {
        m_dialogs->answers.push_back({target});
        click("Button16");
    }

    // Reads the rows shown in ListBox1 and also checks that they equal the window's own file list,
    // so every test that calls this checks that both agree.
    QStringList listed() const
    {
        QStringList rows;
        const auto* list = child<QListWidget>("ListBox1");
        for (int row = 0; row < list->count(); ++row) {
            rows.append(list->item(row)->text());
        }
        EXPECT_EQ(rows, m_window->fileList().paths());
        return rows;
    }

    ScriptedDialogs* m_dialogs = nullptr;
    std::unique_ptr<TFrmMain> m_window;
};

TEST_F(FrmMainTest, WindowHasItsLayoutCaptionsAndDialogs)
{
    EXPECT_EQ(m_window->objectName(), QStringLiteral("FrmMain"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kvp生成器"));
    EXPECT_EQ(m_window->minimumSize(), QSize(576, 508));
    EXPECT_EQ(m_window->maximumSize(), QSize(576, 508));
    EXPECT_FALSE(m_window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    struct ButtonCase {
        const char* name;
        const char* caption;
        int left;
    };
    // Each button sits 9 px down in Panel1 and is 75x25, at lefts 21, 102, 181 and 262.
    const ButtonCase buttons[] = {
        {"Button1", "浏览", 21},
        {"Btnremove", "移除", 102},
        {"BtnClear", "清除", 181},
        {"Button16", "保存", 262},
    };
    for (const ButtonCase& button : buttons) {
        auto* widget = child<QPushButton>(button.name);
        EXPECT_EQ(widget->text(), QString::fromUtf8(button.caption)) << button.name;
        EXPECT_EQ(widget->geometry(), QRect(button.left, 9, 75, 25)) << button.name;
        EXPECT_EQ(widget->parent()->objectName(), QStringLiteral("Panel1")) << button.name;
    }
    // Tab order is 浏览, 清除, 移除, 保存, not the left-to-right order of the buttons.
    EXPECT_EQ(child<QPushButton>("Button1")->nextInFocusChain(), child<QPushButton>("BtnClear"));
    EXPECT_EQ(child<QPushButton>("BtnClear")->nextInFocusChain(),
              child<QPushButton>("Btnremove"));
    EXPECT_EQ(child<QPushButton>("Btnremove")->nextInFocusChain(),
              child<QPushButton>("Button16"));

    EXPECT_EQ(child<QLabel>("Label1")->text(),
              QStringLiteral("说明：本程序把彩信SMIL文件及SMIL中引用文件打包成一个Kvp文件以便发送"));
    EXPECT_EQ(child<QLabel>("Label2")->text(),
              QStringLiteral("请输入 SMIL及引用文件地址，顺序没有关系，有几个文件输入几个"));

    // Panel and list geometry is checked only after show(), once their layouts have placed them.
    // The two panels fill the top 41 + 56 = 97 px, and the list takes the remaining 411 of the
    // 508.
    m_window->show();
    EXPECT_EQ(child<QWidget>("Panel1")->geometry(), QRect(0, 0, 576, 41));
    EXPECT_EQ(child<QWidget>("Panel2")->geometry(), QRect(0, 41, 576, 56));
    EXPECT_EQ(child<QListWidget>("ListBox1")->geometry(), QRect(0, 97, 576, 411));
    EXPECT_EQ(child<QListWidget>("ListBox1")->selectionMode(),
              QAbstractItemView::ExtendedSelection);

    // The choosers are found by object name as children of the window. The open chooser allows
    // several existing files; the save chooser adds the kvp suffix and asks nothing before
    // overwriting.
    auto* open = child<QFileDialog>("OpenDialog1");
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open->nameFilters(), QStringList{QStringLiteral("所有文件(*.*) (*)")});
    auto* saveDialog = child<QFileDialog>("SaveDialog1");
    EXPECT_EQ(saveDialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(saveDialog->defaultSuffix(), QStringLiteral("kvp"));
    EXPECT_EQ(saveDialog->nameFilters(), QStringList{QStringLiteral("KVP(*.kvp)")});
    EXPECT_TRUE(saveDialog->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(FrmMainTest, BrowseAddsEachNewPathInSortedOrder)
{
    browse({QStringLiteral("/m/c.jpg"), QStringLiteral("/m/a.smil")});
    // c.jpg comes in both browses and is listed once, and the list is sorted whatever the pick
    // order.
    browse({QStringLiteral("/m/b.amr"), QStringLiteral("/m/c.jpg")});
    browse({});  // cancelled
    // Each browse opens the chooser, the cancelled one too, which adds nothing.
    EXPECT_EQ(m_dialogs->openedDialogs, QStringList(3, QStringLiteral("OpenDialog1")));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("/m/a.smil"), QStringLiteral("/m/b.amr"),
                                     QStringLiteral("/m/c.jpg")}));
    EXPECT_TRUE(m_dialogs->messages.empty());
}

TEST_F(FrmMainTest, FileOfANameAlreadyListedIsRefusedNamingBoth)
{
    // The package keeps names only, so neither could be told apart from the first in it.
    const QString first = writeFile(QStringLiteral("a/pic.jpg"), QByteArray("1"));
    const QString sameName = writeFile(QStringLiteral("b/pic.jpg"), QByteArray("22"));
    const QString otherCase = writeFile(QStringLiteral("a/Pic.JPG"), QByteArray("333"));
    const QString target = pathOf(QStringLiteral("out.kvp"));
    // The first path picked again is dropped without a word. Only the two other files of the same
    // name, one differing just in case, are refused, each named alongside the listed file, in one
    // message joined by a newline.
    m_dialogs->answers.push_back({first, sameName, first, otherCase});
    queuedClick("Button1");

    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
    const QString refusal = QStringLiteral("同名（包中只存文件名，不分大小写），未加入");
    EXPECT_EQ(m_dialogs->messages[0].text,
              QStringLiteral("文件:") + sameName + QStringLiteral("与已加入的文件:") + first + refusal
                  + QStringLiteral("\n文件:") + otherCase + QStringLiteral("与已加入的文件:")
                  + first + refusal);
    EXPECT_EQ(listed(), QStringList{first});

    m_dialogs->answers.push_back({target});
    queuedClick("Button16");
    EXPECT_EQ(m_dialogs->messages.back().text, QStringLiteral("保存成功"));
    // 13 bytes: the 7-byte name, a zero byte, four length bytes saying 1, and the one content
    // byte, so only the first pic.jpg went in.
    EXPECT_EQ(readFile(target), QByteArray("pic.jpg\0\1\0\0\0" "1", 13));
}

TEST_F(FrmMainTest, FailedSaveIsToldWithItsReasonAndKeepsTheEarlierPackage)
{
    const QString earlier = writeFile(QStringLiteral("out.kvp"), QByteArray("old content"));
    const QString pipe = pathOf(QStringLiteral("pipe.kvp"));
    ASSERT_TRUE(MakeSpecialNode(SpecialNode::Fifo, pipe));
    const QString folder = pathOf(QStringLiteral("folder.jpg"));
    QDir().mkpath(folder);
    const QString emoji = writeFile(QStringLiteral("\U0001F600.jpg"), QByteArray("x"));
    // Both disk-full cases expect the same text, whichever file size tripped the limit.
    const QString full = QStringLiteral("无法写入文件 ") + earlier
                         + QStringLiteral(": 文件超出允许的大小");

    struct Case {
        const char* what;
        QString media;
        QString target;
        rlim_t sizeLimit;  // 0: none
        QString message;
    };
    const Case cases[] = {
        {"disk full within the write buffer",
         writeFile(QStringLiteral("small.jpg"), QByteArray(3000, 's')), earlier, 1024, full},
        {"disk full with a 300 KB package",
         writeFile(QStringLiteral("large.jpg"), QByteArray(300000, 'l')), earlier, 65536, full},
        {"pipe as the package", writeFile(QStringLiteral("a.smil"), QByteArray("xyz")), pipe, 0,
         QStringLiteral("无法保存到 ") + pipe
             + QStringLiteral(": 这不是普通文件（管道或设备），请另选文件名")},
        {"folder listed", folder, earlier, 0,
         QStringLiteral("文件:") + folder + QStringLiteral("是一个文件夹，不是文件")},
        {"emoji in a name", emoji, earlier, 0,
         QStringLiteral("文件:") + emoji
             + QStringLiteral("的文件名含有GBK编码不能表示的字符“\U0001F600”，请改名后再保存")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Each case starts with no messages and, after BtnClear below, an empty list, so only this
        // case's file is listed.
        m_dialogs->messages.clear();
        browse({testCase.media});
        m_dialogs->answers.push_back({testCase.target});
        {
            // The limit object lives only in this block, so whatever it sets holds just for the
            // queued save and is gone before the checks and the next case.
            std::optional<FileSizeLimit> limit;
            if (testCase.sizeLimit != 0) {
                limit.emplace(testCase.sizeLimit);
            }
            queuedClick("Button16");
        }
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
        EXPECT_EQ(m_dialogs->messages[0].text, testCase.message);
        // Each failure, whatever its cause, must leave the earlier package and the pipe exactly as
        // they were.
        EXPECT_EQ(readFile(earlier), QByteArray("old content"));
        EXPECT_EQ(NodeKind(pipe), static_cast<mode_t>(S_IFIFO));
        // A failed save leaves the list as it was.
        EXPECT_EQ(listed(), QStringList{testCase.media});
        click("BtnClear");
    }
    // Six entries: out.kvp, the pipe, small.jpg, large.jpg, a.smil and the emoji file. folder.jpg
    // is a folder and is not counted, so any more would be a file the failed saves left behind.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).size(),
              6);
}

TEST_F(FrmMainTest, LongSaveShowsItsProgressAndCanBeStopped)
{
    const QString media = writeFile(QStringLiteral("clip.mp4"), QByteArray(3 * 1024 * 1024, 'v'));
    const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray("old content"));
    browse({media});

    // With a 3 MiB file, stopping at 1 MiB halts the save partway, and a stopped save shows no
    // message.
    m_dialogs->stopAt = 1024 * 1024;
    save(target);
    EXPECT_TRUE(m_dialogs->messages.empty());
    EXPECT_EQ(readFile(target), QByteArray("old content"));
    // Only clip.mp4 and out.kvp remain, so the stopped save left nothing beside the package.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Hidden | QDir::Files).size(), 2);

    m_dialogs->progress.clear();
    m_dialogs->stopAt = std::numeric_limits<qint64>::max();
    m_dialogs->answers.push_back({target});
    queuedClick("Button16");
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].text, QStringLiteral("保存成功"));
    // 13 bytes of header for clip.mp4 (the 8-byte name, a zero byte and four length bytes), plus
    // the 3 MiB content.
    EXPECT_EQ(QFileInfo(target).size(), 13 + 3 * 1024 * 1024);
    EXPECT_EQ(m_dialogs->progressCaption, QStringLiteral("Kvp生成器"));
    EXPECT_EQ(m_dialogs->progressLabel, QStringLiteral("正在保存 ") + target + QStringLiteral(" ……"));
    // Over 3 MiB there are at least three reports, and the last one says the whole package is
    // done, counted against its full size.
    ASSERT_GE(m_dialogs->progress.size(), 3);
    EXPECT_EQ(m_dialogs->progress.last(),
              std::make_pair(QFileInfo(target).size(), QFileInfo(target).size()));
}

// Where the folder allows no new file, the package is written in place: a save stopped or
// failing midway leaves the earlier package byte for byte and nothing in the temporary folder.
TEST_F(FrmMainTest, InPlaceSaveStoppedMidwayKeepsTheEarlierPackageWhole)
{
    const QString folder = pathOf(QStringLiteral("locked"));
    QByteArray earlier;
    for (int index = 0; index < 4000; ++index) {
        // Bytes that change with the index, so any partial overwrite of the 4000-byte package
        // shows in the comparison.
        earlier.append(static_cast<char>(index * 13));
    }
    const QString target = writeFile(QStringLiteral("locked/out.kvp"), earlier);
    const QByteArray firstBytes(1536 * 1024, 'f');
    const QByteArray secondBytes(1536 * 1024, 's');
    const QString first = writeFile(QStringLiteral("media/a.jpg"), firstBytes);
    const QString second = writeFile(QStringLiteral("media/b.amr"), secondBytes);
    const QString scratchFolder = pathOf(QStringLiteral("scratch"));
    // Two 1.5 MiB files: a stop at 1 MiB falls inside the first, before anything of the second is
    // read.
    browse({first, second});

    struct Case {
        const char* what;
        qint64 stopAt;
        std::function<void(const QString& second)> midway;  // done within the first file
        QString message;                                     // empty: none shown
    };
    const Case cases[] = {
        {"取消 pressed", 1024 * 1024, nullptr, QString()},
        {"media file changed",
         std::numeric_limits<qint64>::max(),
         [](const QString& path) {
             QFile file(path);
             file.open(QIODevice::Append);
             file.write("more");
         },
         QStringLiteral("文件:") + second + QStringLiteral("在保存时被改动了，请重新保存")},
        {"media file unreadable",
         std::numeric_limits<qint64>::max(),
         [](const QString& path) { QFile::setPermissions(path, QFileDevice::Permissions()); },
         QStringLiteral("无法读取文件 ") + second + QStringLiteral(": 没有权限")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Undoes what the last case did to the second file, both its permissions and its contents.
        QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(QStringLiteral("media/b.amr"), secondBytes);
        m_dialogs->messages.clear();
        m_dialogs->stopAt = testCase.stopAt;
        bool done = false;
        // Runs the case's change once, the first time 1 MiB has been written. That is still inside
        // the first file, so the second file is altered before the save reads it.
        m_dialogs->duringSave = [&](qint64 written) {
            if (testCase.midway && !done && written >= 1024 * 1024) {
                done = true;
                testCase.midway(second);
            }
        };
        m_dialogs->answers.push_back({target});
        {
            // TemporaryFolder and OrdinaryUser hold only for this save. The locked folder is made
            // read-and-enter only just for the click, so no new file can be made beside the
            // package, and it is writable again before the checks.
            const TemporaryFolder scratch(scratchFolder);
            OrdinaryUser user(m_folder.path());
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            queuedClick("Button16");
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        }
        if (testCase.message.isEmpty()) {
            EXPECT_TRUE(m_dialogs->messages.empty());
        } else {
            ASSERT_EQ(m_dialogs->messages.size(), 1u);
            EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
            EXPECT_EQ(m_dialogs->messages[0].text, testCase.message);
        }
        // Each stop or failure leaves the 4000 earlier bytes intact, no other file in the locked
        // folder and nothing in scratch.
        EXPECT_EQ(readFile(target), earlier);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("out.kvp")});
        EXPECT_EQ(QDir(scratchFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Once nothing stops it, the same save is written in place whole.
    QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeFile(QStringLiteral("media/b.amr"), secondBytes);
    m_dialogs->messages.clear();
    m_dialogs->stopAt = std::numeric_limits<qint64>::max();
    m_dialogs->duringSave = nullptr;
    m_dialogs->answers.push_back({target});
    {
        const TemporaryFolder scratch(scratchFolder);
        OrdinaryUser user(m_folder.path());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        queuedClick("Button16");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].text, QStringLiteral("保存成功"));
    const QByteArray package = readFile(target);
    // Each entry is a 10-byte header (the 5-byte name, a zero byte and four length bytes) plus
    // 1536 KiB. 1536 * 1024 is 0x180000, hence the length bytes 00 00 18 00 in little-endian
    // order.
    EXPECT_EQ(package.size(), 2 * (10 + 1536 * 1024));
    EXPECT_TRUE(package.startsWith(QByteArray("a.jpg\0\0\0\x18\0", 10) + firstBytes));
    EXPECT_TRUE(package.endsWith(secondBytes));
    EXPECT_EQ(QDir(scratchFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A read-only package, and a name that is a loop of links, are refused saying why and left
// as they were; no "保存成功" is shown.
TEST_F(FrmMainTest, ReadOnlyPackageAndLoopOfLinksAreRefusedAndLeftAlone)
{
    const QString media = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString readOnly = writeFile(QStringLiteral("read-only.kvp"), QByteArray("old content"));
    const QString ownerOnly = writeFile(QStringLiteral("owner-read.kvp"), QByteArray("old content"));
    // One package is read-only for everyone and the other is readable by its owner alone, and both
    // must be refused with the same read-only text.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    QFile::setPermissions(ownerOnly, QFileDevice::ReadOwner);
    const QString self = pathOf(QStringLiteral("self.kvp"));
    // self.kvp points at itself. loop-a names loop-b by a relative path and loop-b names loop-a by
    // an absolute one, so the loop has both kinds of link.
    ASSERT_TRUE(QFile::link(self, self));
    const QString loopA = pathOf(QStringLiteral("loop-a.kvp"));
    const QString loopB = pathOf(QStringLiteral("loop-b.kvp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop-b.kvp"), loopA));
    ASSERT_TRUE(QFile::link(loopA, loopB));
    browse({media});

    const QString readOnlyText = QStringLiteral(": 文件是只读的，请另选文件名或先去掉它的只读属性");
    const QString loopText = QStringLiteral(": 符号链接形成循环（或层数太多），请另选文件名");
    struct Case {
        const char* what;
        QString target;
        QString message;
    };
    const Case cases[] = {
        {"read-only for all", readOnly, QStringLiteral("无法保存到 ") + readOnly + readOnlyText},
        {"read-only for its owner", ownerOnly,
         QStringLiteral("无法保存到 ") + ownerOnly + readOnlyText},
        {"link to itself", self, QStringLiteral("无法保存到 ") + self + loopText},
        {"loop of two links", loopA, QStringLiteral("无法保存到 ") + loopA + loopText},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        m_dialogs->messages.clear();
        m_dialogs->answers.push_back({testCase.target});
        queuedClick("Button16");
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
        EXPECT_EQ(m_dialogs->messages[0].text, testCase.message);
    }
    EXPECT_EQ(readFile(readOnly), QByteArray("old content"));
    EXPECT_EQ(readFile(ownerOnly), QByteArray("old content"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(readOnly).constData(), &status), 0);
    // The refusal must not change the file's mode, which stays 0444.
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    for (const QString& link : {self, loopA, loopB}) {
        EXPECT_EQ(NodeKind(link), static_cast<mode_t>(S_IFLNK)) << qPrintable(link);
    }
    EXPECT_EQ(QFile::symLinkTarget(loopA), loopB);
    // Six entries: a.smil, the two read-only packages and the three links, which are listed though
    // they lead nowhere. Anything more would have been left by a refused save.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
              6);
}

// A link whose file is not there yet is saved through: the file it names is made, the link
// stays. Where that file cannot be made, the reason is shown instead of "保存成功".
TEST_F(FrmMainTest, DanglingLinkSavesTheFileItNamesAndKeepsTheLink)
{
    const QString media = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    // 14 bytes: the 6-byte name, a zero byte, four length bytes saying 3, then xyz.
    const QByteArray package("a.smil\0\3\0\0\0xyz", 14);
    QDir().mkpath(pathOf(QStringLiteral("packages")));
    browse({media});

    struct Case {
        const char* what;
        QString link;
        QString named;         // what the link says
        QString made;          // the file that must hold the package; empty: none made
    };
    const Case cases[] = {
        {"relative link", pathOf(QStringLiteral("relative.kvp")),
         QStringLiteral("packages/relative-real.kvp"), pathOf(QStringLiteral("packages/relative-real.kvp"))},
        {"absolute link", pathOf(QStringLiteral("absolute.kvp")),
         pathOf(QStringLiteral("packages/absolute-real.kvp")),
         pathOf(QStringLiteral("packages/absolute-real.kvp"))},
        {"link to a dangling link", pathOf(QStringLiteral("chain.kvp")),
         QStringLiteral("relative.kvp"), pathOf(QStringLiteral("packages/relative-real.kvp"))},
        {"link into a missing folder", pathOf(QStringLiteral("nowhere.kvp")),
         QStringLiteral("missing/real.kvp"), QString()},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The made file is removed first, so the chain case, which ends at the same file the
        // relative case made, shows the save made it again.
        if (!testCase.made.isEmpty()) {
            QFile::remove(testCase.made);
        }
        // Each case uses its own link name, so creating the link cannot clash with an earlier
        // case.
        ASSERT_TRUE(QFile::link(testCase.named, testCase.link));
        m_dialogs->messages.clear();
        m_dialogs->answers.push_back({testCase.link});
        queuedClick("Button16");
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        if (testCase.made.isEmpty()) {
            EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
            EXPECT_EQ(m_dialogs->messages[0].text, QStringLiteral("无法创建文件 ") + testCase.link
                                                       + QStringLiteral(": 文件或文件夹不存在"));
        } else {
            EXPECT_EQ(m_dialogs->messages[0].text, QStringLiteral("保存成功"));
            EXPECT_EQ(readFile(testCase.made), package);
        }
        EXPECT_EQ(NodeKind(testCase.link), static_cast<mode_t>(S_IFLNK));
        // The link still points where it did, its target read as an absolute path resolved beside
        // the link.
        EXPECT_EQ(QFile::symLinkTarget(testCase.link),
                  QFileInfo(QFileInfo(testCase.link).dir(), testCase.named).absoluteFilePath());
    }
    // The failed save did not make the missing folder.
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("missing"))));
    // Two files: relative-real.kvp, written twice, and absolute-real.kvp.
    EXPECT_EQ(QDir(pathOf(QStringLiteral("packages"))).entryList(QDir::Files | QDir::Hidden).size(),
              2);
}

TEST(PackoraDialogRunner, ProgressIsAChineseWindowModalDialogThatGoesWithTheWork)
{
    QWidget window;
    packora::DialogRunner runner;
    DialogRunner::Progress progress =
        runner.beginProgress(&window, QStringLiteral("Kvp生成器"), QStringLiteral("正在保存 x ……"));
    // The progress dialog is made as a child of the given window, which is how it is found here.
    auto* dialog = window.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kvp生成器"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("正在保存 x ……"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));

    EXPECT_TRUE(progress(250, 1000));
    EXPECT_EQ(dialog->value(), 250);
    // Cancelling the dialog makes the next report return false, which a save reads as a stop.
    dialog->cancel();
    EXPECT_FALSE(progress(500, 1000));
    // Dropping the callback leaves no progress dialog under the window, so the dialog lasts only
    // as long as the returned function.
    progress = nullptr;
    EXPECT_EQ(window.findChild<QProgressDialog*>(), nullptr);
}

// The program's own set-up makes Qt's message boxes speak Chinese ("OK" would show otherwise).
TEST(PackoraApplication, MessageBoxesOfTheRealRunnerSpeakChinese)
{
    const QLocale locale;
    packora::PrepareApplication(*qApp);
    QStringList buttons;
    // Fires once the message box's own event loop runs, records its button texts and accepts it,
    // so showMessage returns instead of waiting for a user.
    QTimer::singleShot(0, [&buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const QAbstractButton* button : box->buttons())
            buttons << button->text();
        box->accept();
    });
    packora::DialogRunner().showMessage(nullptr, QStringLiteral("Kvp生成器"),
                                        QStringLiteral("无法写入文件"),
                                        DialogRunner::MessageKind::Error);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});

    // Undoes the set-up (its translators, the default locale and the SIGXFSZ handling), so later
    // tests in this process see Qt as before.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(locale);
    std::signal(SIGXFSZ, SIG_DFL);
}

TEST_F(FrmMainTest, RemoveTakesExactlyTheSelectedEntriesAndClearTakesAll)
{
    browse({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"),
            QStringLiteral("/d")});
    auto* list = child<QListWidget>("ListBox1");

    // With nothing selected, remove takes nothing.
    click("Btnremove");
    EXPECT_EQ(listed().size(), 4);

    // Rows 0, 2 and 3 are selected, not all next to each other, so only /b should stay.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    list->item(3)->setSelected(true);
    click("Btnremove");
    EXPECT_EQ(listed(), QStringList{QStringLiteral("/b")});

    click("BtnClear");
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(FrmMainTest, SaveWritesTheListedFilesAndSaysSo)
{
    const QString media = writeFile(QStringLiteral("media/b.jpg"), QByteArray("JP"));
    const QString smil = writeFile(QStringLiteral("media/a.smil"), QByteArray("xyz"));
    const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray("old content"));
    browse({media, smil});

    save(target);

    // Package order follows the sorted list, a.smil before b.jpg whatever the pick order. 14 bytes
    // for a.smil (6-byte name, zero byte, four length bytes, xyz) plus 12 for b.jpg make 26.
    EXPECT_EQ(readFile(target), QByteArray("a.smil\0\3\0\0\0xyzb.jpg\0\2\0\0\0JP", 26));
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].caption, QStringLiteral("Kvp生成器"));
    EXPECT_EQ(m_dialogs->messages[0].text, QStringLiteral("保存成功"));
    EXPECT_EQ(m_dialogs->openedDialogs.last(), QStringLiteral("SaveDialog1"));
    EXPECT_EQ(listed(), (QStringList{smil, media}));
}

TEST_F(FrmMainTest, MissingFileIsReportedAndTheOldPackageKept)
{
    const QString smil = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString gone = writeFile(QStringLiteral("b.jpg"), QByteArray("JP"));
    const QString target = writeFile(QStringLiteral("out.kvp"), QByteArray("old content"));
    browse({smil, gone});
    // The file goes away after being listed, so only the save can find it missing.
    QFile::remove(gone);

    save(target);

    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].text,
              QStringLiteral("文件:") + gone + QStringLiteral("不存在"));
    EXPECT_EQ(readFile(target), QByteArray("old content"));
    // The missing file stays listed.
    EXPECT_EQ(listed(), (QStringList{smil, gone}));
}

TEST_F(FrmMainTest, EmptyListOrCancelledSaveWritesNothingAndSaysNothing)
{
    const QString target = pathOf(QStringLiteral("out.kvp"));
    // With an empty list the save chooser still opens and takes the answer, yet nothing is
    // written.
    save(target);
    EXPECT_FALSE(QFile::exists(target));

    browse({pathOf(QStringLiteral("missing.smil"))});
    click("Button16");  // the chooser is cancelled: the list is not looked at
    EXPECT_TRUE(m_dialogs->messages.empty());
    // Two openings: the empty-list save and the cancelled one.
    EXPECT_EQ(m_dialogs->openedDialogs.count(QStringLiteral("SaveDialog1")), 2);
}

TEST_F(FrmMainTest, RefusedFileShowsAnErrorAndWritesNothing)
{
    const QString big = writeFile(QStringLiteral("big.bin"), QByteArray());
    QFile file(big);
    // 0x100000000 bytes is 4 GiB, one more than four length bytes can count, so this file must be
    // refused.
    ASSERT_TRUE(file.resize(Q_INT64_C(0x100000000)));
    const QString target = pathOf(QStringLiteral("out.kvp"));
    browse({big});

    save(target);

    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
    EXPECT_TRUE(m_dialogs->messages[0].text.contains(big));
    // The refusal comes before any package is made, so there is no file at the target.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(FrmMainTest, FailedWriteShowsAnErrorAndKeepsTheList)
{
    const QString smil = writeFile(QStringLiteral("a.smil"), QByteArray("xyz"));
    const QString target = pathOf(QStringLiteral("taken"));
    // The target is a folder with something inside, so it cannot be written as a package file.
    QDir().mkpath(target + QStringLiteral("/inside"));
    browse({smil});

    save(target);

    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0].kind, DialogRunner::MessageKind::Error);
    EXPECT_TRUE(m_dialogs->messages[0].text.contains(target));
    EXPECT_EQ(listed(), QStringList{smil});
}

TEST_F(FrmMainTest, SavesAPictureOfTheWindow)
{
    browse({QStringLiteral("/home/user/彩信/hello.smil"), QStringLiteral("/home/user/彩信/图片.jpg"),
            QStringLiteral("/home/user/彩信/sound.amr"), QStringLiteral("/home/user/彩信/text.txt")});
    child<QListWidget>("ListBox1")->item(1)->setSelected(true);
    m_window->show();
    const QPixmap picture = m_window->grab();
    // The size is compared in device-independent pixels, so the check holds on high-DPI screens
    // too.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(576, 508));
    const QString path = QStringLiteral(PACKORA_PICTURE_DIR "/packora_window.png");
    EXPECT_TRUE(picture.save(path, "PNG")) << qPrintable(path);
}

// The window's own choosers as 浏览 and 保存 open them: the type and size columns in Chinese
// and dates as "yyyy-MM-dd hh:mm", each whole in its column and in view, whatever the machine's
// locale.
TEST(PackoraFileDialogs, ChoosersReadChineseWithWholeDates)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("子文件夹")));
    for (const QString& name : {QStringLiteral("a.smil"), QStringLiteral("old.kvp")}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345678");
        ASSERT_TRUE(file.flush());
        // A fixed modification time makes the file rows' dates known in advance; the sub-folder's
        // date is read from the folder as made.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)),
                                     QFileDevice::FileModificationTime));
    }
    const QString folderDate = QFileInfo(folder.filePath(QStringLiteral("子文件夹")))
                                   .lastModified()
                                   .toString(QStringLiteral("yyyy-MM-dd hh:mm"));

    // As the program starts: Qt's own texts in Chinese.
    const QLocale locale;
    packora::PrepareApplication(*qApp);
    // The guard undoes the set-up even when an ASSERT returns early.
    const auto restore = qScopeGuard([&] {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(locale);
        std::signal(SIGXFSZ, SIG_DFL);
    });
    TFrmMain window;
    // Both choosers start in the prepared folder, so its three entries are what the view lists.
    window.OpenDialog1->setDirectory(folder.path());
    window.SaveDialog1->setDirectory(folder.path());
    window.show();

    struct Case {
        QPushButton* button;
        QString file;
        QString type;
    };
    const Case cases[] = {
        {window.Button1, QStringLiteral("a.smil"), QStringLiteral("SMIL文件")},
        {window.Button16, QStringLiteral("old.kvp"), QStringLiteral("KVP文件")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.button->objectName().toStdString());
        // Type, size and date of the folder and the file, as the view shows them.
        QStringList cells;
        QStringList cutDates;
        int dateColumnEnd = 0;
        int viewWidth = 0;
        bool inspected = false;
        // The chooser opens modally inside the click, so a polling timer, running in the chooser's
        // own event loop, does the inspecting. It stops itself first, so it inspects only once.
        QTimer inspector;
        inspector.setInterval(50);
        QObject::connect(&inspector, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            inspector.stop();
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            // Without the tree view nothing can be read, and rejecting leaves inspected false, so
            // the test fails instead of hanging.
            if (!view || !view->model()) {
                dialog->reject();
                return;
            }
            const QAbstractItemModel& model = *view->model();
            // Finds a row by its name in column 0 under the view's root, or returns an invalid
            // index when the name is absent.
            const auto rowOf = [&](const QString& name) {
                for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
                    const QModelIndex index = model.index(row, 0, view->rootIndex());
                    if (index.data().toString() == name) {
                        return index;
                    }
                }
                return QModelIndex();
            };
            // The size column fills in after the listing, so this waits until both rows have one,
            // bounded by the hang guard, then waits a little longer for the view to settle.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return !rowOf(QStringLiteral("子文件夹")).siblingAtColumn(2).data().toString().isEmpty()
                       && !rowOf(test.file).siblingAtColumn(2).data().toString().isEmpty();
            }, HangGuardMilliseconds));
            QTest::qWait(100);
            // Text needs the focus-frame margin plus one pixel on each side to show whole, and a
            // date wider than that in the date column counts as cut.
            const int margins =
                2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            for (const QString& name : {QStringLiteral("子文件夹"), test.file}) {
                // Columns 2 then 1 give type before size, matching the expected order of type,
                // size, date.
                for (int column = 2; column >= 1; --column) {
                    cells << rowOf(name).siblingAtColumn(column).data().toString();
                }
                const QString date = rowOf(name).siblingAtColumn(3).data().toString();
                cells << date;
                if (view->fontMetrics().horizontalAdvance(date) + margins
                    > view->header()->sectionSize(3)) {
                    cutDates << date;
                }
            }
            // The right edge of the date column must lie within the viewport, so the dates are in
            // view without scrolling.
            dateColumnEnd = view->header()->sectionViewportPosition(3) + view->header()->sectionSize(3);
            viewWidth = view->viewport()->width();
            // The picture is named by chooser and system locale, so runs under other locales each
            // keep their own.
            dialog->grab().save(QStringLiteral(PACKORA_PICTURE_DIR "/packora_%1_%2.png")
                                    .arg(dialog->objectName(), QLocale::system().name()));
            inspected = true;
            dialog->reject();
        });
        inspector.start();
        QueuedClick(test.button);
        ASSERT_TRUE(inspected);
        // Joined into one string so a failure shows every cell at once. The folder's size cell is
        // empty and the file's reads 8 字节.
        EXPECT_EQ(cells.join(u'|').toStdString(),
                  QStringList({QStringLiteral("文件夹"), QString(), folderDate, test.type,
                               QStringLiteral("8 字节"), QStringLiteral("2020-01-02 03:04")})
                      .join(u'|')
                      .toStdString());
        EXPECT_EQ(cutDates.join(u'|').toStdString(), "");
        EXPECT_LE(dateColumnEnd, viewWidth);
    }
}

// The same on machines of other locales, each in a process of its own.
TEST(PackoraFileDialogs, ChoosersReadTheSameOnMachinesOfOtherLocales)
{
    // Each locale runs the test above in a fresh process, and that run's output is shown on
    // failure.
    for (const QString& locale : {QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8")}) {
        SCOPED_TRACE(locale.toStdString());
        const OtherLocaleRun run = RunTestUnderLocale(
            QStringLiteral("PackoraFileDialogs.ChoosersReadChineseWithWholeDates"), locale);
        EXPECT_TRUE(run.passed) << run.output.toStdString();
    }
}

}  // namespace
