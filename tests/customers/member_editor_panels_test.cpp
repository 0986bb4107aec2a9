/*
 * Exercises the member editor's side panels: custom field captions, photo import, the group
 * chooser, the star, date and card-number buttons, the card kinds and the call records. Every test
 * starts from an editor prepared to add a member to the default group, with the fixture's session,
 * the dialog queue and a count of custom-field menu rebuilds. Modal forms are answered by hooks
 * queued on the dialog stub before the click that opens them. Clicks and mouse events go through
 * the event loop, so each assertion sees the state after the handler has run.
 */
#include "customers/member_photo.h"
#include "customers/member_seams.h"
#include "data/sql_statement.h"
#include "tests/customers/member_editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "customers/TchoosembForm1.h"
#include "tests/customers/group_chooser_input.h"
#include "customers/Tcustemps_form.h"

class MemberEditorPanelsTest : public MemberEditorFixture {
protected:
    // Menu rebuilds are counted rather than performed, so each test can check how many times the
    // frame was asked to rebuild.
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        Services().RebuildCustomFieldMenu = [this] { ++m_menuBuilds; };
        m_editor = std::make_unique<TFmClientManager>(&m_window);
        m_editor->prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
        m_editor->show();
    }
    void TearDown() override
    {
        // The editor is destroyed before the seams are cleared and before the fixture's teardown,
        // while the state it depends on still stands.
        m_editor.reset();
        // Tests replace the card reader and the folder opener, and these calls undo that so no
        // replacement leaks into the next test.
        SetMemberCardReader(nullptr);
        SetFolderOpener(nullptr);
        MemberEditorFixture::TearDown();
    }
    // A mouse press and release, or a double click, delivered through the event loop.
    static void mouse(QWidget *widget, QEvent::Type type = QEvent::MouseButtonRelease)
    {
        // The event lands two pixels inside the widget, which is inside even the smallest label
        // clicked here.
        const QPointF at(2, 2);
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        // The posted event is handled before this returns, so the caller can assert on its effect
        // at once.
        QCoreApplication::processEvents();
    }
    QString caption(int id)
    {
        // Field captions live in table zdy, keyed by IDs that start at 1.
        return text(QStringLiteral("SELECT mc FROM zdy WHERE ID = ?"), {id});
    }

    QWidget m_window;
    std::unique_ptr<TFmClientManager> m_editor;
    int m_menuBuilds = 0;
};

TEST_F(MemberEditorPanelsTest, CaptionsAreRenamedByTheirIdAndResetToTheTwelveDefaults)
{
    QString shownCaption;
    QString shownPrompt;
    QString shownText;
    // The hook records what the input form showed, saves a screenshot, and accepts with a new
    // name.
    m_dialogs.queueModal([&](QDialog *form) {
        auto &input = *static_cast<Tcustemps_form *>(form);
        shownCaption = input.windowTitle();
        shownPrompt = input.lblPrompt->text();
        shownText = input.bsSkinEdit9->text();
        input.show();
        input.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/custom_field_caption.png"));
        input.bsSkinEdit9->setText(QStringLiteral("爱好"));
        return int(QDialog::Accepted);
    });
    // Labels are zero-based and IDs one-based, so label 7 renames field 8 and leaves field 7
    // untouched.
    mouse(m_editor->customLabels[7]);
    EXPECT_EQ(shownCaption, QStringLiteral("修改自定义字段名"));
    EXPECT_EQ(shownPrompt, QStringLiteral("输入新字段名："));
    EXPECT_EQ(shownText, QStringLiteral("身份证"));
    EXPECT_EQ(caption(8), QStringLiteral("爱好"));
    EXPECT_EQ(caption(7), QStringLiteral("客户行业"));
    EXPECT_EQ(m_editor->customLabels[7]->text(), QStringLiteral("爱好"));
    EXPECT_EQ(m_menuBuilds, 1);

    // Cancelled: nothing stored, the menu rebuilt all the same.
    m_dialogs.queueModal([](QDialog *) { return int(QDialog::Rejected); });
    mouse(m_editor->customLabels[0]);
    EXPECT_EQ(caption(1), QStringLiteral("会员类型"));
    EXPECT_EQ(m_menuBuilds, 2);

    // Every caption becomes 'x' followed by its ID, so the reset button has to restore all twelve
    // defaults, and the loop then checks that each label shows what was stored.
    m_module->ExecSql(QStringLiteral("UPDATE zdy SET mc = 'x' || ID"));
    click(m_editor->bsSkinButton4);
    for (int id = 1; id <= 12; ++id)
        EXPECT_EQ(caption(id), m_editor->customLabels[id - 1]->text());
    EXPECT_EQ(caption(3), QStringLiteral("自定义时间"));
    EXPECT_EQ(caption(12), QStringLiteral("关键字"));
    EXPECT_EQ(m_menuBuilds, 3);
}

TEST_F(MemberEditorPanelsTest, PhotosAreCopiedUnderPhotoWithoutOverwriting)
{
    const QString picture = homePath(QStringLiteral("me.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // The copied photo is named after the test's fixed clock. That same moment also names the
    // generated card number further below.
    const QString stamp = QStringLiteral("20261212093000");
    m_dialogs.queueFileName(picture);
    mouse(m_editor->Image4, QEvent::MouseButtonDblClick);
    EXPECT_EQ(m_editor->edt_Photo->text(), QStringLiteral("photo\\") + stamp + ".png");
    m_dialogs.queueFileName(picture);
    mouse(m_editor->Image4, QEvent::MouseButtonDblClick);
    // A second import of the same picture at the same moment gets the -2 suffix instead of
    // overwriting the first copy, which the next line confirms still exists.
    EXPECT_EQ(m_editor->edt_Photo->text(), QStringLiteral("photo\\") + stamp + "-2.png");
    EXPECT_TRUE(QFile::exists(Session.AppPath + "photo/" + stamp + ".png"));
    EXPECT_FALSE(m_editor->Image4->pixmap().isNull());

    // The file has an image extension but content no image loader accepts. The editor must refuse
    // it and keep the path it already had.
    const QString broken = homePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    m_dialogs.queueFileName(broken);
    mouse(m_editor->Image4, QEvent::MouseButtonDblClick);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("图片格式不支持，请重选择。"));
    EXPECT_EQ(m_editor->edt_Photo->text(), QStringLiteral("photo\\") + stamp + "-2.png");

    // Only a file directly under photo is accepted, with either separator. Parent steps, absolute
    // paths, other folders and subfolders are refused.
    const struct {
        const char *stored;
        bool accepted;
    } paths[] = {{"photo\\a.jpg", true},     {"photo/a.jpg", true},   {"photo\\..\\x", false},
                 {"..\\config.ini", false}, {"/etc/passwd", false}, {"wavfile\\a.jpg", false},
                 {"photo\\a\\b.jpg", false}};
    for (const auto &path : paths)
        EXPECT_EQ(SafeMemberPhotoFile(QString::fromLatin1(path.stored)).isEmpty(), !path.accepted)
            << path.stored;
}

// One row of the chooser test. The cases run in order against the same editor, so a case that
// changes nothing expects the group left by the case before it.
struct ChooserCase {
    const char *name;
    // The caption clicked in the chooser's tree, and how the choice is ended.
    const char16_t *clicked;
    ChooserConfirm confirm;
    bool cancel;
    // The group the editor then holds (its caption; the ID is read from the table), and the
    // refusal shown, if any.
    const char16_t *group;
    const char16_t *refusal;
};

// Clicking the root is refused with a message and keeps the previous group. Cancelling, or
// clicking a caption the chooser does not offer, keeps it without any message.
TEST_F(MemberEditorPanelsTest, TheGroupChooserOffersTheStoredGroupsAndTakesOneBelowTheRoot)
{
    // A tree in the opener's window is not where the groups come from.
    auto *decoy = new QTreeWidget(&m_window);
    // The decoy has the same object name as the chooser's tree, so a lookup by name from the
    // opener's window would find the wrong tree.
    decoy->setObjectName(QStringLiteral("tvClientType"));
    auto *decoyRoot = new QTreeWidgetItem(decoy, QStringList(QStringLiteral("会员管理")));
    new QTreeWidgetItem(decoyRoot, QStringList(QStringLiteral("旧分组")));
    // One group is created under the default group and one with parent 0. The chooser must show
    // both, with the nested one right after its parent.
    const int gold = m_module->AddClientGroup(m_groupId, QStringLiteral("金牌客户"));
    const int silver = m_module->AddClientGroup(0, QStringLiteral("银牌客户"));
    ASSERT_GT(gold, 0);
    ASSERT_GT(silver, 0);
    const ChooserCase cases[] = {
        {"RootByButton", u"会员管理", ChooserConfirm::OkButton, false, u"默认分组",
         u"请选择一个子会员类型。"},
        {"RootByDoubleClick", u"会员管理", ChooserConfirm::DoubleClick, false, u"默认分组",
         u"请选择一个子会员类型。"},
        {"NestedGroupByButton", u"金牌客户", ChooserConfirm::OkButton, false, u"金牌客户", nullptr},
        {"TopGroupByDoubleClick", u"银牌客户", ChooserConfirm::DoubleClick, false, u"银牌客户",
         nullptr},
        {"Cancelled", u"默认分组", ChooserConfirm::OkButton, true, u"银牌客户", nullptr},
        {"OpenersTreeIsNotOffered", u"旧分组", ChooserConfirm::OkButton, false, u"银牌客户",
         nullptr},
    };
    for (const ChooserCase &each : cases) {
        SCOPED_TRACE(each.name);
        m_dialogs.clear();
        QStringList offered;
        bool expanded = false;
        m_dialogs.queueModal([&](QDialog *form) {
            auto *chooser = qobject_cast<TchoosembForm1 *>(form);
            EXPECT_NE(chooser, nullptr);
            if (!chooser)
                return int(QDialog::Rejected);
            // The iterator walks the tree depth-first, so the list records each parent before its
            // children.
            for (QTreeWidgetItemIterator it(chooser->tvClientType); *it; ++it)
                offered << (*it)->text(0);
            expanded = chooser->tvClientType->topLevelItem(0)->isExpanded();
            if (each.cancel) {
                chooser->show();
                click(chooser->btnCancel);
                return chooser->result();
            }
            const int result = ChooseGroupInChooser(*chooser, QString::fromUtf16(each.clicked),
                                                    each.confirm);
            // Only the nested-group case saves a screenshot, once that group has been chosen.
            if (QString::fromUtf16(each.clicked) == QStringLiteral("金牌客户"))
                chooser->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/group_chooser.png"));
            return result;
        });
        click(m_editor->Image3);
        EXPECT_EQ(offered, (QStringList{QStringLiteral("会员管理"), QStringLiteral("默认分组"),
                                        QStringLiteral("金牌客户"), QStringLiteral("银牌客户")}));
        EXPECT_TRUE(expanded);
        const QString group = QString::fromUtf16(each.group);
        EXPECT_EQ(m_editor->bsSkinEdit26->text(), group);
        // The hidden field must hold the ID that belongs to the caption shown, read back from the
        // group table.
        EXPECT_EQ(m_editor->Edit1->text(),
                  QString::number(scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE "
                                                        "groupName = ?"),
                                         {group})));
        EXPECT_EQ(m_dialogs.texts(), each.refusal ? QStringList{QString::fromUtf16(each.refusal)}
                                                  : QStringList{});
    }
}

TEST_F(MemberEditorPanelsTest, StarsDatesAndCardNumberButtons)
{
    mouse(m_editor->lblAddStar);
    mouse(m_editor->lblAddStar);
    // Each click on the star label adds one star.
    EXPECT_EQ(m_editor->bsSkinEdit21->text(), QStringLiteral("★★"));

    m_editor->bsSkinDateEdit2->setText(QStringLiteral("2026-12-25"));
    // The first expiry button adds ten days to the typed date. After the field is cleared, the
    // fourth button counts thirty days from the test's clock.
    click(m_editor->expiryButtons[0]);
    EXPECT_EQ(m_editor->bsSkinDateEdit2->text(), QStringLiteral("2027-01-04"));
    m_editor->bsSkinDateEdit2->clear();
    click(m_editor->expiryButtons[3]);
    EXPECT_EQ(m_editor->bsSkinDateEdit2->text(), QStringLiteral("2027-01-11"));

    m_editor->bsSkinDateEdit1->setText(QStringLiteral("1990-01-01"));
    // Clearing the birthday also tells the operator that the date can be deleted by hand.
    click(m_editor->btnNoBirthday);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("可手动删除时间!"));
    EXPECT_TRUE(m_editor->bsSkinDateEdit1->text().isEmpty());

    m_editor->bsSkinCheckRadioBox1->click();
    m_editor->bsSkinEdit4->setText(QStringLiteral("X"));
    // The generated number replaces whatever was typed, using HY followed by the clock's
    // timestamp.
    click(m_editor->bsSkinButton6);
    EXPECT_EQ(m_editor->bsSkinEdit4->text(), QStringLiteral("HY20261212093000"));
    // With no reader plugged and no replacement installed, the port message appears and the number
    // stays as it was.
    click(m_editor->bsSkinButton11);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(u"串口打开失败,"));
    EXPECT_EQ(m_editor->bsSkinEdit4->text(), QStringLiteral("HY20261212093000"));
    SetMemberCardReader([] { return std::optional<QString>(QStringLiteral("IC778")); });
    click(m_editor->bsSkinButton11);
    EXPECT_EQ(m_editor->bsSkinEdit4->text(), QStringLiteral("IC778"));

    // Kinds: discount cards take no scheme; count cards list the count schemes.
    m_editor->bsSkinComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(m_editor->bsSkinComboBox5->isEnabled());
    EXPECT_FALSE(m_editor->bsSkinEdit7->isEnabled());
    m_editor->bsSkinComboBox1->setCurrentIndex(2);
    EXPECT_TRUE(m_editor->bsSkinEdit7->isEnabled());
    EXPECT_EQ(m_editor->lblScheme->text(), QStringLiteral("计次方式"));
    EXPECT_EQ(m_editor->bsSkinComboBox5->count(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM kyhzl WHERE yhzlid = '3'")));
}

TEST_F(MemberEditorPanelsTest, CallRecordsShowTheRecordingWhoseFolderOpensOnlyUnderWavfile)
{
    const qint64 member =
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QStringLiteral("来电人")},
                   {QStringLiteral("sj"), QStringLiteral("13512345678")},
                   {QStringLiteral("iswk"), 1}});
    // Only this recording lies under the application's wavfile folder; the second one is outside
    // it.
    const QString inside = Session.AppPath + QStringLiteral("wavfile/202612/12/1.wav");
    for (const QString &file : {inside, QStringLiteral("/etc/x.wav")})
        InsertRow(m_module->connClient.database(), QStringLiteral("ldxx"),
                  {{QStringLiteral("phone"), QStringLiteral("13512345678")},
                   {QStringLiteral("ztype"), QStringLiteral("来电")},
                   {QStringLiteral("lyfilename"), QStringLiteral(" ") + file},
                   {QStringLiteral("bz"), QStringLiteral("回访")}});
    TFmClientManager editor(&m_window);
    editor.prepareModify(static_cast<int>(member), false);
    editor.show();
    QStringList opened;
    SetFolderOpener([&opened](const QString &folder) { opened << folder; });
    QTableView *grid = editor.bsSkinDBGrid14;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Each row is selected, clicked and then has its recording label clicked. Only the folder of
    // the recording inside wavfile may be opened, and the other row ends with the message that
    // there is no recording.
    for (int row = 0; row < 2; ++row) {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        mouse(grid->viewport());
        mouse(editor.lblRecording);
    }
    EXPECT_EQ(editor.memCallRemark->toPlainText(), QStringLiteral("回访"));
    EXPECT_EQ(opened, QStringList(Session.AppPath + QStringLiteral("wavfile/202612/12")));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("无录音文件！"));
}

// The file and the note under the calls tell about the highlighted call, however the
// highlight moved: a click, then the keys.
TEST_F(MemberEditorPanelsTest, TheCallsFileAndNoteFollowTheHighlightedCall)
{
    const QString number = QStringLiteral("13512345678");
    const qint64 member =
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QStringLiteral("来电人")},
                   {QStringLiteral("sj"), number},
                   {QStringLiteral("iswk"), 1}});
    // The newest call first.
    for (const int call : {15, 16})
        InsertRow(m_module->connClient.database(), QStringLiteral("ldxx"),
                  {{QStringLiteral("phone"), number},
                   {QStringLiteral("ztype"), QStringLiteral("来电")},
                   {QStringLiteral("ctime"), QStringLiteral("2026-12-%1 10:00:00").arg(call)},
                   {QStringLiteral("lyfilename"), QStringLiteral("%1.wav").arg(call)},
                   {QStringLiteral("bz"), QStringLiteral("第%1次来电").arg(call)}});
    TFmClientManager editor(&m_window);
    editor.prepareModify(static_cast<int>(member), false);
    editor.resize(900, 680);
    editor.show();
    editor.bsSkinPageControl1->setCurrentWidget(editor.bsSkinTabSheet2);
    QCoreApplication::processEvents();
    QTableView *grid = editor.bsSkinDBGrid14;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const auto shows = [&editor](int call) {
        EXPECT_EQ(editor.lblRecording->text(), QStringLiteral("%1.wav").arg(call));
        EXPECT_EQ(editor.memCallRemark->toPlainText(), QStringLiteral("第%1次来电").arg(call));
    };

    // The row below the top holds the older call, because the grid lists the newest call first,
    // and columnAt(1) picks the leftmost visible column.
    const QModelIndex second = grid->model()->index(1, grid->columnAt(1));
    QueuedMouseClick(grid->viewport(), grid->visualRect(second).center());
    shows(15);
    // Ctrl+Home and then the Down key move the highlight without a click, and the file and note
    // must follow each move.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyRelease(grid, Qt::Key_Control);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    shows(16);
    QTest::keyClick(grid, Qt::Key_Down);
    shows(15);
}
