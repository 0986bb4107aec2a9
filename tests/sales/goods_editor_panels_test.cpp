/*
 * Drives the goods editor's picture box, group chooser and openers with events delivered through
 * the event loop, against the fixture's database. The picture test fixes the clock so copied file
 * names are predictable, checks that an unreadable file is refused, and checks that stored paths
 * leading out of photo show nothing. The chooser tests answer the modal chooser with queued
 * callbacks that pick a tree node and return the dialog code. The opener test fills the editor
 * inside such a callback, then checks that spADOQuery shows the new goods and that view-only mode
 * hides saving and is cleared afterwards.
 */
#include "customers/TchoosembForm1.h"
#include "data/tree_roles.h"
#include "sales/goods_editor_openers.h"
#include "tests/sales/goods_editor_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using GoodsEditorPanelsTest = GoodsEditorFixture;

namespace {

// A double click on the widget, delivered through the event loop.
void doubleClick(QWidget *widget)
{
    // Unlike the staff fixture, only a double-click event is posted here, with no press or
    // release.
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonDblClick, centre, widget->mapToGlobal(centre),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::processEvents();
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    // MatchRecursive searches below the top level too; if a caption occurs twice, the first match
    // is taken.
    const QList<QTreeWidgetItem *> found =
        tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST_F(GoodsEditorPanelsTest, PicturesAreCopiedUnderPhotoAndReadOnlyFromThere)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString source = homePath(QStringLiteral("source.png"));
    ASSERT_TRUE(picture.save(source));
    // A file with a picture's extension but text inside, so only reading its content can refuse
    // it.
    QFile textFile(homePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("no picture here");
    textFile.close();
    // Copied names come from this clock: 2026-01-02 03:04:05 gives pic20260102030405.png.
    m_clock.set(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    TTFmsptManager editor;
    openToAdd(editor);
    m_dialogs.queueFileName(source);
    doubleClick(editor.pictureBox);
    // The stored path is relative to the home and uses a backslash separator.
    EXPECT_EQ(editor.spzpEdit->text(), QStringLiteral("photo\\pic20260102030405.png"));
    m_dialogs.queueFileName(source);
    doubleClick(editor.pictureBox);
    // A second copy in the same second gets a -2 suffix instead of overwriting the first.
    EXPECT_EQ(editor.spzpEdit->text(), QStringLiteral("photo\\pic20260102030405-2.png"));
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("photo/pic20260102030405.png"))));
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("photo/pic20260102030405-2.png"))));
    EXPECT_FALSE(editor.pictureBox->pixmap().isNull());

    m_dialogs.queueFileName(homePath(QStringLiteral("notes.png")));
    doubleClick(editor.pictureBox);
    // The refused file changes neither the stored path nor the photo folder, which still holds the
    // two copies.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("图片格式不支持，请重选择。"));
    EXPECT_EQ(editor.spzpEdit->text(), QStringLiteral("photo\\pic20260102030405-2.png"));
    EXPECT_EQ(QDir(homePath(QStringLiteral("photo"))).entryList(QDir::Files).size(), 2);

    // A stored path is read only under photo.
    ASSERT_TRUE(picture.save(homePath(QStringLiteral("x.png"))));
    // Each case stores a path straight into spxx and opens the goods for change. A picture appears
    // only for the path that stays under photo; ".." escapes fail with either separator.
    struct Case {
        QString stored;
        bool shown;
    };
    for (const Case &test : {Case{QStringLiteral("photo\\pic20260102030405.png"), true},
                             Case{QStringLiteral("photo\\..\\x.png"), false},
                             Case{QStringLiteral("photo/../x.png"), false}}) {
        // The stored path is also used as the number and in the name, so the three rows differ.
        const int id = addGoods(QStringLiteral("图") + test.stored, test.stored, QString());
        run(QStringLiteral("UPDATE spxx SET spzp = ? WHERE ID = ?"), {test.stored, id});
        TTFmsptManager shown;
        shown.prepareChange(id, false);
        EXPECT_EQ(!shown.pictureBox->pixmap().isNull(), test.shown) << test.stored.toStdString();
    }
}

TEST_F(GoodsEditorPanelsTest, GroupChooserTakesASubGroupAndRefusesTheRoot)
{
    const int child = m_module->AddGoodsGroup(m_groupId, QStringLiteral("碳酸饮料"));
    TTFmsptManager editor;
    editor.prepareAdd(QString(), QString());
    editor.show();

    QStringList captions;
    // The queued callback answers the modal chooser, and its return becomes the dialog's result.
    // If the node is missing it rejects, so the later expectations fail instead of the test
    // crashing.
    m_dialogs.queueModal([&captions](QDialog *dialog) {
        auto *chooser = qobject_cast<TchoosembForm1 *>(dialog);
        QTreeWidgetItem *node = findNode(chooser->tvClientType, QStringLiteral("碳酸饮料"));
        if (!node)
            return int(QDialog::Rejected);
        // The copy is expanded, so the sub-group is in sight.
        captions << chooser->tvClientType->topLevelItem(0)->text(0);
        EXPECT_TRUE(node->parent()->isExpanded());
        chooser->tvClientType->setCurrentItem(node);
        return int(QDialog::Accepted);
    });
    click(editor.groupButton);
    EXPECT_EQ(captions, QStringList{QStringLiteral("商品管理")});
    EXPECT_EQ(editor.groupIdEdit->text(), QString::number(child));
    EXPECT_EQ(editor.lidtextEdit->text(), QStringLiteral("碳酸饮料"));

    // Picking the root itself is refused with a message, and the group chosen before stays.
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *chooser = qobject_cast<TchoosembForm1 *>(dialog);
        chooser->tvClientType->setCurrentItem(chooser->tvClientType->topLevelItem(0));
        return int(QDialog::Accepted);
    });
    click(editor.groupButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个子会员类型。"));
    EXPECT_EQ(editor.groupIdEdit->text(), QString::number(child));
}

TEST_F(GoodsEditorPanelsTest, GroupChooserCopiesTheGoodsTabTreeWhenThereIsOne)
{
    // A parent window holding a tree named pmspType. Group 77 exists only in that tree, so seeing
    // 77 proves the chooser copied it instead of reading groups from the database.
    QWidget window;
    auto *goodsTree = new QTreeWidget(&window);
    goodsTree->setObjectName(QStringLiteral("pmspType"));
    auto *root = new QTreeWidgetItem(goodsTree, QStringList(QStringLiteral("商品管理")));
    auto *group = new QTreeWidgetItem(root, QStringList(QStringLiteral("零食")));
    // The ID under TreeNodeIdRole is what lands in groupIdEdit.
    group->setData(0, TreeNodeIdRole, 77);
    TTFmsptManager editor(&window);
    editor.prepareAdd(QString(), QString());
    editor.show();
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *chooser = qobject_cast<TchoosembForm1 *>(dialog);
        QTreeWidgetItem *node = findNode(chooser->tvClientType, QStringLiteral("零食"));
        if (!node)
            return int(QDialog::Rejected);
        chooser->tvClientType->setCurrentItem(node);
        return int(QDialog::Accepted);
    });
    click(editor.groupButton);
    EXPECT_EQ(editor.groupIdEdit->text(), QStringLiteral("77"));
    EXPECT_EQ(editor.lidtextEdit->text(), QStringLiteral("零食"));
}

TEST_F(GoodsEditorPanelsTest, OpenersAddAndChangeThroughTheEditorAndReopenTheGoods)
{
    // Opened while empty, so a count of 1 after the save shows that the opener reopened it.
    m_module->spADOQuery.open(QStringLiteral("SELECT * FROM spxx"));
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 0);
    QWidget window;
    m_dialogs.queueModal([this](QDialog *dialog) {
        auto *editor = qobject_cast<TTFmsptManager *>(dialog);
        editor->show();
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("增加商品"));
        editor->spmcEdit->setText(QStringLiteral("绿茶"));
        click(editor->autoNumberButton);
        click(editor->autoBarcodeButton);
        editor->djEdit->setText(QStringLiteral("3"));
        editor->spmmMemo->setPlainText(QStringLiteral("冰镇更好喝"));
        // The screenshot is only written out; nothing checks it.
        editor->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/goods_editor.png"));
        click(editor->saveButton);
        return editor->result();
    });
    const std::optional<int> added =
        OpenGoodsEditorToAdd(&window, QString::number(m_groupId), QStringLiteral("饮料"));
    ASSERT_TRUE(added.has_value()) << m_dialogs.lastText().toStdString();
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 1);
    EXPECT_EQ(m_module->spADOQuery.text(QStringLiteral("spmc")), QStringLiteral("绿茶"));
    // With the table empty, the automatic code is 690000100001, and its check digit makes
    // 6900001000013.
    EXPECT_EQ(m_module->spADOQuery.text(QStringLiteral("txm")), QStringLiteral("6900001000013"));

    // Looking at the goods: no save, and the flag is cleared afterwards.
    MainWindowState.MemberViewOnly = true;
    bool saveShown = true;
    m_dialogs.queueModal([&saveShown](QDialog *dialog) {
        auto *editor = qobject_cast<TTFmsptManager *>(dialog);
        editor->show();
        saveShown = editor->saveButton->isVisible();
        EXPECT_EQ(editor->spmcEdit->text(), QStringLiteral("绿茶"));
        return int(QDialog::Rejected);
    });
    // The callback rejects, so the opener's result is false.
    EXPECT_FALSE(OpenGoodsEditorToChange(&window, *added));
    EXPECT_FALSE(saveShown);
    EXPECT_FALSE(MainWindowState.MemberViewOnly);
}
