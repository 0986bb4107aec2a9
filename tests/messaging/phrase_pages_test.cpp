/*
 * Tests the phrase and holiday pages of the SMS tab against a test database. SetUp opens the
 * databases, points the global dmSMS at the fixture's module, builds the tab, attaches both pages,
 * loads the phrase tree and holiday list, and switches to the phrase page. Phrases are msgc rows
 * whose DirInfo is "@常用短语@" plus a category, categories are dtable rows with ChildDir and
 * FatherDir; helpers write and count those rows with SQL, while the pages are driven through tree
 * clicks, triggered actions and modal handlers queued on m_dialogs. HolidayPageTest adds a count
 * over FeastDay.
 */
#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "messaging/phrases/TFmAddPharse.h"
#include "messaging/phrases/TFmHolidayManger.h"
#include "messaging/phrases/TFmPharseManger.h"
#include "messaging/phrases/THolidayPage.h"
#include "messaging/phrases/TPhrasePage.h"
#include "messaging/phrases/phrases_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "tests/support/database_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

class PhrasePagesTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The databases are opened and dmSMS set before the pages load the tree and the holidays
        // from them.
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        m_tab = std::make_unique<TSmsTab>();
        m_pages = AttachPhrasePages(*m_tab);
        m_pages.phrases->LoadPhraseTree();
        m_pages.holidays->ShowHolidays();
        m_tab->sendPage->edtQianMing1->setText(QStringLiteral("测试店"));
        m_tab->resize(1000, 560);
        m_tab->show();
        // bsSkinXFormButton6 switches the notebook to the phrase page, index 2 as the first test
        // checks.
        click(m_tab->findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton6")));
        m_page = m_pages.phrases;
    }

    void TearDown() override
    {
        // The tab is destroyed first, while dmSMS still points at the module, and only then is the
        // global cleared and the database fixture torn down.
        m_tab.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    static void click(QWidget *widget)
    {
        // A missing widget fails here and returns without clicking.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void clickNode(QTreeWidget *tree, const QString &caption)
    {
        // The first item with exactly this caption at any depth is clicked at its centre so the
        // tree's own click handling runs; the assertion confirms the click made it current.
        QTreeWidgetItem *item = node(tree, caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item);
    }

    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &caption)
    {
        const QList<QTreeWidgetItem *> found =
            tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    void addPhrase(const QString &category, const QString &text, const QString &page = {})
    {
        // The row is written directly, bypassing the page, so it shows only after the page next
        // reloads, such as on a following clickNode; page fills conn2 and defaults to empty.
        InsertRow(m_module->connMsgLib.database(), QStringLiteral("msgc"),
                  {{QStringLiteral("DirInfo"), QStringLiteral("@常用短语@") + category},
                   {QStringLiteral("conn"), text},
                   {QStringLiteral("conn2"), page}});
    }

    // The categories "a" and "ab", a phrase in each.
    void addCategoriesAAndAb()
    {
        // Each add starts from 节日祝福, a child category, because adding beside the root is refused.
        // "ab" begins with "a", so tests can tell an exact category match from a prefix match.
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("ab")}) {
            clickNode(m_page->tvPharseType, QStringLiteral("节日祝福"));
            m_dialogs.queueInput(name);
            m_page->N54->trigger();
        }
        addPhrase(QStringLiteral("a"), QStringLiteral("短语A"));
        addPhrase(QStringLiteral("ab"), QStringLiteral("短语AB"));
    }

    QStringList listedPhrases() const
    {
        QStringList texts;
        // Reads conn from qryPharse, the query behind the grid, in row order.
        for (int row = 0; row < m_module->qryPharse.recordCount(); ++row)
            texts << m_module->qryPharse.value(row, QStringLiteral("conn")).toString();
        return texts;
    }

    qint64 count(TConnection &connection, const QString &sql, const QVariantList &values = {})
    {
        // The first column of the first row, or -1 when the query yields no row.
        QSqlQuery query = RunStatement(connection.database(), sql, values);
        return query.next() ? query.value(0).toLongLong() : -1;
    }

    std::unique_ptr<TSmsTab> m_tab;
    PhrasePages m_pages;
    TPhrasePage *m_page = nullptr;
};

TEST_F(PhrasePagesTest, PhrasePageShowsTheCategoriesAndEveryPhraseUnderTheRoot)
{
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 2);
    QTreeWidgetItem *root = m_page->tvPharseType->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("常用短语"));
    // Three seeded child categories sit under the root.
    EXPECT_EQ(root->childCount(), 3);
    QStringList menu;
    for (QAction *action : m_page->bsSkinDBGrid4->actions())
        menu << action->text();
    EXPECT_EQ(menu, QStringList({QStringLiteral("使用短语"), QStringLiteral("导入到网信"),
                                 QStringLiteral("导入到语音短信"), QStringLiteral("增加常用短语"),
                                 QStringLiteral("修改常用短语"), QStringLiteral("删除常用短语")}));
    EXPECT_FALSE(m_page->N97->isEnabled());
    EXPECT_FALSE(m_page->N98->isEnabled());

    // 促销 is no category in the tree, yet the phrase counts under the root, which lists every
    // phrase: 3 seeded plus this one make 4.
    addPhrase(QStringLiteral("促销"), QStringLiteral("全场8折"));
    clickNode(m_page->tvPharseType, QStringLiteral("常用短语"));
    EXPECT_EQ(m_page->lblPharseCount->text(), QStringLiteral("共 4 条记录。"));
    QTableView *grid = m_page->bsSkinDBGrid4;
    QStringList titles;
    // Only visible columns are collected, so of the model's columns just 序号 and 短语 remain.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (!grid->isColumnHidden(column))
            titles << grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("序号"), QStringLiteral("短语")}));
    // Pending layout requests are delivered so the picture shows laid-out widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_tab->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/phrase_page.png"));
}

TEST_F(PhrasePagesTest, AddingACategoryRefusesTheRootAndExistingNames)
{
    const qint64 before = count(m_module->connMsgLib, QStringLiteral("SELECT COUNT(*) FROM dtable"));
    // On the root, adding is refused with an error before any name is asked for.
    clickNode(m_page->tvPharseType, QStringLiteral("常用短语"));
    m_page->N54->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该分类不能添加同级组。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
    EXPECT_TRUE(m_dialogs.inputPrompts().isEmpty());

    clickNode(m_page->tvPharseType, QStringLiteral("生日祝福"));
    // Names are trimmed before the existing-name check, so "节日祝福 " clashes like "节日祝福".
    for (const QString &name : {QStringLiteral("节日祝福"), QStringLiteral("节日祝福 ")}) {
        m_dialogs.clear();
        m_dialogs.queueInput(name);
        m_page->N54->trigger();
        EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("该分类名称已存在。")));
    }
    // A blank name adds nothing, leaving the dtable count as it was.
    m_dialogs.queueInput(QStringLiteral("  "));
    m_page->N54->trigger();
    EXPECT_EQ(count(m_module->connMsgLib, QStringLiteral("SELECT COUNT(*) FROM dtable")), before);

    // " Ab " is stored trimmed as ChildDir '@Ab' under '@常用短语', giving the root a fourth child;
    // "aB" is then refused, so the name comparison ignores case.
    m_dialogs.queueInput(QStringLiteral(" Ab "));
    m_page->N54->trigger();
    EXPECT_EQ(m_page->tvPharseType->topLevelItem(0)->childCount(), 4);
    EXPECT_EQ(count(m_module->connMsgLib,
                    QStringLiteral("SELECT COUNT(*) FROM dtable WHERE ChildDir = '@Ab' "
                                   "AND FatherDir = '@常用短语'")),
              1);
    m_dialogs.clear();
    m_dialogs.queueInput(QStringLiteral("aB"));
    m_page->N54->trigger();
    EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("该分类名称已存在。")));
}

TEST_F(PhrasePagesTest, CategoryListsOnlyItsOwnPhrasesAndARenameMovesThem)
{
    addCategoriesAAndAb();
    // Selecting "a" must list 短语A only, not 短语AB of "ab".
    clickNode(m_page->tvPharseType, QStringLiteral("a"));
    EXPECT_EQ(listedPhrases(), QStringList(QStringLiteral("短语A")));
    EXPECT_EQ(m_page->lblPharseCount->text(), QStringLiteral("共 1 条记录。"));

    clickNode(m_page->tvPharseType, QStringLiteral("ab"));
    // The rename changes the node, the phrases follow it so a search for "AB" still finds 短语AB,
    // and no '@ab' row is left in dtable.
    m_dialogs.queueInput(QStringLiteral("cd"));
    m_page->N55->trigger();
    EXPECT_EQ(m_page->tvPharseType->currentItem()->text(0), QStringLiteral("cd"));
    m_page->edtSearchPharse->setText(QStringLiteral("AB"));
    click(m_page->bsSkinButton26);
    EXPECT_EQ(listedPhrases(), QStringList(QStringLiteral("短语AB")));
    clickNode(m_page->tvPharseType, QStringLiteral("a"));
    EXPECT_EQ(listedPhrases(), QStringList(QStringLiteral("短语A")));
    EXPECT_EQ(count(m_module->connMsgLib,
                    QStringLiteral("SELECT COUNT(*) FROM dtable WHERE ChildDir = '@ab'")),
              0);

    // A rename that fails on its second write leaves both tables as they were.
    RunStatement(m_module->connMsgLib.database(),
                 QStringLiteral("CREATE TRIGGER refuse_move BEFORE UPDATE ON msgc "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The failure is reported, the node keeps "cd", dtable and msgc both still name cd, and the
    // connection has no transaction left open.
    clickNode(m_page->tvPharseType, QStringLiteral("cd"));
    m_dialogs.queueInput(QStringLiteral("ef"));
    m_page->N55->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("修改分组失败！"));
    EXPECT_EQ(m_page->tvPharseType->currentItem()->text(0), QStringLiteral("cd"));
    EXPECT_EQ(count(m_module->connMsgLib,
                    QStringLiteral("SELECT COUNT(*) FROM dtable WHERE ChildDir = '@cd'")),
              1);
    EXPECT_EQ(count(m_module->connMsgLib,
                    QStringLiteral("SELECT COUNT(*) FROM msgc WHERE DirInfo = '@常用短语@cd'")),
              1);
    EXPECT_FALSE(m_module->connMsgLib.inTransaction());

    // The root and the unchanged name refuse or stop without a question.
    m_dialogs.clear();
    clickNode(m_page->tvPharseType, QStringLiteral("常用短语"));
    // Renaming the root is refused with a single message and no name prompt.
    m_page->N55->trigger();
    EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("该分类不能修改。")));
}

TEST_F(PhrasePagesTest, DeletedCategoryKeepsItsPhrasesUnderTheRootAndCancelKeepsTheNode)
{
    addCategoriesAAndAb();
    clickNode(m_page->tvPharseType, QStringLiteral("a"));
    // Cancel on the OK/Cancel question keeps the node; OK then removes both the node and its
    // dtable row.
    m_dialogs.queueAnswer(vcl::Answer::Cancel);
    m_page->N56->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认将删除分组 a 吗?"));
    EXPECT_EQ(m_dialogs.shown().last().buttons, vcl::Buttons::OkCancel);
    EXPECT_NE(node(m_page->tvPharseType, QStringLiteral("a")), nullptr);

    m_dialogs.queueAnswer(vcl::Answer::Ok);
    m_page->N56->trigger();
    EXPECT_EQ(node(m_page->tvPharseType, QStringLiteral("a")), nullptr);
    EXPECT_EQ(count(m_module->connMsgLib,
                    QStringLiteral("SELECT COUNT(*) FROM dtable WHERE ChildDir = '@a'")),
              0);
    // The deleted category's phrase is still listed under the root, which shows every phrase.
    clickNode(m_page->tvPharseType, QStringLiteral("常用短语"));
    EXPECT_TRUE(listedPhrases().contains(QStringLiteral("短语A")));
}

TEST_F(PhrasePagesTest, SearchIsLiteralAndKeepsTheCount)
{
    // 节日祝福 holds one seeded phrase, so with these two the count is 3.
    addPhrase(QStringLiteral("节日祝福"), QStringLiteral("满100%返现"));
    addPhrase(QStringLiteral("节日祝福"), QStringLiteral("店主's 推荐"));
    clickNode(m_page->tvPharseType, QStringLiteral("节日祝福"));
    EXPECT_EQ(m_page->lblPharseCount->text(), QStringLiteral("共 3 条记录。"));
    // Searches match literally: "%" finds only the phrase containing a percent sign, " ' " is
    // trimmed to a quote matching "店主's 推荐" without breaking the query, and "_" matches nothing;
    // the count label keeps the category total of 3.
    const struct {
        QString search;
        QStringList found;
    } cases[] = {
        {QStringLiteral("%"), {QStringLiteral("满100%返现")}},
        {QStringLiteral(" ' "), {QStringLiteral("店主's 推荐")}},
        {QStringLiteral("_"), {}},
    };
    for (const auto &[search, found] : cases) {
        m_page->edtSearchPharse->setText(search);
        click(m_page->bsSkinButton26);
        EXPECT_EQ(listedPhrases(), found) << search.toStdString();
        EXPECT_EQ(m_page->lblPharseCount->text(), QStringLiteral("共 3 条记录。"));
    }
}

TEST_F(PhrasePagesTest, NewPhraseNeedsACategoryAndAText)
{
    // With no current node, then with the root, the new-phrase action refuses with a message each
    // time and opens no dialog.
    m_page->tvPharseType->setCurrentItem(nullptr);
    m_page->N12->trigger();
    clickNode(m_page->tvPharseType, QStringLiteral("常用短语"));
    m_page->N12->trigger();
    EXPECT_EQ(m_dialogs.texts(), QStringList({QStringLiteral("请选择一个常用短语类型。"),
                                              QStringLiteral("请选择一个子分类。")}));
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    clickNode(m_page->tvPharseType, QStringLiteral("会员通知"));
    m_dialogs.clear();
    bool stayedOpen = false;
    // The dialog shows the category as its DirInfo; a whitespace-only text is refused with a
    // warning and the form stays open, then a real text is saved and listed after the seeded
    // phrase.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmPharseManger *>(dialog);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("常用短语管理"));
        EXPECT_EQ(form->bsSkinDBEdit1->text(), QStringLiteral("@常用短语@会员通知"));
        form->show();
        form->bsSkinDBMemo1->setPlainText(QStringLiteral("  \n"));
        QTest::mouseClick(form->bsSkinButton1, Qt::LeftButton);
        stayedOpen = form->isVisible();
        form->bsSkinDBMemo1->setPlainText(QStringLiteral("周末会员日全场9折"));
        QTest::mouseClick(form->bsSkinButton1, Qt::LeftButton);
        return form->result();
    });
    m_page->N12->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("常用短语不能为空。")));
    EXPECT_EQ(m_dialogs.shown().first().icon, vcl::Icon::Warning);
    EXPECT_EQ(listedPhrases(), QStringList({QStringLiteral("尊敬的会员，您的会员卡即将到期，请及时续期。"),
                                            QStringLiteral("周末会员日全场9折")}));

    // Modifying the current phrase writes that row only; deleting asks first.
    m_page->bsSkinDBGrid4->setCurrentIndex(m_page->bsSkinDBGrid4->model()->index(1, 0));
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = qobject_cast<TFmPharseManger *>(dialog);
        form->show();
        EXPECT_EQ(form->bsSkinDBMemo1->toPlainText(), QStringLiteral("周末会员日全场9折"));
        form->bsSkinDBMemo1->setPlainText(QStringLiteral("周末会员日全场8折"));
        QTest::mouseClick(form->bsSkinButton1, Qt::LeftButton);
        return form->result();
    });
    m_page->N13->trigger();
    EXPECT_EQ(listedPhrases().last(), QStringLiteral("周末会员日全场8折"));
    m_page->bsSkinDBGrid4->setCurrentIndex(m_page->bsSkinDBGrid4->model()->index(1, 0));
    // No keeps the phrase; Yes, after the question, removes it, leaving the seeded one.
    m_dialogs.queueAnswer(vcl::Answer::No);
    m_page->N14->trigger();
    EXPECT_EQ(listedPhrases().size(), 2);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_page->N14->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除该常用短语吗？"));
    EXPECT_EQ(listedPhrases().size(), 1);
}

TEST_F(PhrasePagesTest, PlainPhraseFillsTheMessageAndAWebMessageNeverDoes)
{
    // A phrase marked as a web message, with page data in conn2.
    addPhrase(QStringLiteral("节日祝福"), QStringLiteral("<%网信%>：新品上市"),
              QStringLiteral("PGI+aGk8L2I+"));
    QStringList handedOver;
    // The service hook is replaced so the test records what gets handed over.
    Services().UseWebMessagePhrase = [&](const QString &conn, const QString &conn2) {
        handedOver << conn << conn2;
    };
    clickNode(m_page->tvPharseType, QStringLiteral("节日祝福"));
    m_tab->sendPage->mmoSmsMessage->setPlainText(QStringLiteral("原来的内容"));

    QTableView *grid = m_page->bsSkinDBGrid4;
    // Row 1 is the marked phrase; the single click makes it current before the double click.
    const QRect second = grid->visualRect(grid->model()->index(1, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    // The double click hands conn and conn2 to the hook and leaves the message edit alone;
    // triggering N13 on the same row shows no dialog and no message.
    EXPECT_EQ(m_tab->sendPage->mmoSmsMessage->toPlainText(), QStringLiteral("原来的内容"));
    EXPECT_EQ(handedOver, QStringList({QStringLiteral("<%网信%>：新品上市"),
                                       QStringLiteral("PGI+aGk8L2I+")}));
    m_page->N13->trigger();
    EXPECT_EQ(m_dialogs.modalCount(), 0);
    EXPECT_TRUE(m_dialogs.texts().isEmpty());

    // Row 0 is the plain seeded phrase: btnUsePharse switches the notebook to the send page at
    // index 0 and replaces the message with it.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    click(m_page->btnUsePharse);
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 0);
    EXPECT_EQ(m_tab->sendPage->mmoSmsMessage->toPlainText(),
              QStringLiteral("祝您节日快乐，万事如意！"));
}

TEST_F(PhrasePagesTest, SendPageSavesItsMessageUnderTheChosenCategory)
{
    TSmsSendPage *sendPage = m_tab->sendPage;
    m_tab->bsSkinNotebook1->setCurrentIndex(0);
    sendPage->mmoSmsMessage->setPlainText(QStringLiteral("本周六店庆"));
    // The save button needs a non-empty message to be enabled.
    ASSERT_TRUE(sendPage->btnSaveToPharse->isEnabled());
    QStringList refusals;
    // The dialog shows the message read-only and refuses to save without a category or on the
    // root, with the same two messages as the new-phrase action; on 生日祝福 it saves one msgc row
    // with that DirInfo and the message.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmAddPharse *>(dialog);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("保存常用短语"));
        EXPECT_FALSE(form->bsSkinDBMemo1->isEnabled());
        form->show();
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        clickNode(form->tvPharseType, QStringLiteral("常用短语"));
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        refusals = m_dialogs.texts();
        clickNode(form->tvPharseType, QStringLiteral("生日祝福"));
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        return form->result();
    });
    click(sendPage->btnSaveToPharse);
    EXPECT_EQ(refusals, QStringList({QStringLiteral("请选择一个常用短语类型。"),
                                     QStringLiteral("请选择一个子分类。")}));
    EXPECT_EQ(count(m_module->connMsgLib,
                    QStringLiteral("SELECT COUNT(*) FROM msgc WHERE DirInfo = ? AND conn = ?"),
                    {QStringLiteral("@常用短语@生日祝福"), QStringLiteral("本周六店庆")}),
              1);
}

class HolidayPageTest : public PhrasePagesTest {
protected:
    qint64 holidays(const QString &where, const QVariantList &values = {})
    {
        // Counts FeastDay rows matching the WHERE fragment, with values bound to its placeholders;
        // "1 = 1" counts every row.
        return count(m_module->connHoliday,
                     QStringLiteral("SELECT COUNT(*) FROM FeastDay WHERE ") + where, values);
    }
};

TEST_F(HolidayPageTest, KindAndMonthFiltersReplaceEachOther)
{
    // bsSkinXFormButton5 switches the notebook to the holiday page at index 3.
    click(m_tab->findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton5")));
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 3);
    THolidayPage *page = m_pages.holidays;
    // An extra lunar holiday in month 3, so the month filter has rows of both kinds to return.
    InsertRow(m_module->connHoliday.database(), QStringLiteral("FeastDay"),
              {{QStringLiteral("FeastName"), QStringLiteral("龙抬头")},
               {QStringLiteral("feastType"), QStringLiteral("阴历")},
               {QStringLiteral("FeastMonth"), 3},
               {QStringLiteral("FeastDate"), 2}});
    // The lunar filter lists 8, the added holiday included.
    click(page->btnNongLiHolidays);
    EXPECT_EQ(page->lblHolidayCount->text(), QStringLiteral("共 8 条记录。"));
    // Three steps down from the first entry reach "3月"; the month filter replaces the kind filter
    // and lists all 3 month-3 holidays of either kind, as the SQL count confirms.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(page->cboHolidayMonth, Qt::Key_Down);
    EXPECT_EQ(page->cboHolidayMonth->currentText(), QStringLiteral("3月"));
    EXPECT_EQ(page->lblHolidayCount->text(), QStringLiteral("共 3 条记录。"));
    EXPECT_EQ(m_module->tblHoliday.recordCount(), holidays(QStringLiteral("FeastMonth = 3")));
    // The western filter in turn replaces the month filter, and the all filter lists the whole
    // table.
    click(page->btnXiFangHolidays);
    EXPECT_EQ(page->lblHolidayCount->text(), QStringLiteral("共 5 条记录。"));
    click(page->btnAllHolidays);
    EXPECT_EQ(m_module->tblHoliday.recordCount(), holidays(QStringLiteral("1 = 1")));
    m_tab->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/holiday_page.png"));
}

TEST_F(HolidayPageTest, DialogChecksInOrderAndDeleteAsksFirst)
{
    click(m_tab->findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton5")));
    THolidayPage *page = m_pages.holidays;
    QStringList messages;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmHolidayManger *>(dialog);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("节日管理"));
        form->show();
        form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/holiday_dialog.png"));
        // Each click before a fill must report the next missing field while the form stays open;
        // the fills are a padded name, type index 0, month index 1 and date index 29.
        const std::function<void()> fills[] = {
            [&] { form->edtHolidayName->setText(QStringLiteral(" 店庆日 ")); },
            [&] { form->cboFeastType->setCurrentIndex(0); },
            [&] { form->cboFeastMonth->setCurrentIndex(1); },
            [&] { form->cboFeastDate->setCurrentIndex(29); },
        };
        for (const auto &fill : fills) {
            QTest::mouseClick(form->bsSkinButton1, Qt::LeftButton);
            EXPECT_TRUE(form->isVisible());
            fill();
        }
        messages = m_dialogs.texts();
        QTest::mouseClick(form->bsSkinButton1, Qt::LeftButton);
        return form->result();
    });
    page->mnuAddHoliday->trigger();
    // The four refusals come in field order; the saved row has type 阳历, month 2 and day 30, one
    // more than each chosen index.
    EXPECT_EQ(messages, QStringList({QStringLiteral("节日名称不能为空。"),
                                     QStringLiteral("请选择节日类型。"),
                                     QStringLiteral("请选择节日月份。"),
                                     QStringLiteral("请选择节日日期。")}));
    // A day the month lacks is accepted.
    EXPECT_EQ(holidays(QStringLiteral("feastType = '阳历' AND FeastMonth = 2 AND FeastDate = 30")),
              1);

    const qint64 before = holidays(QStringLiteral("1 = 1"));
    // Row 0 is made current and its name read from tblHoliday, to find that row again after the
    // edit.
    page->bsSkinDBGrid5->setCurrentIndex(page->bsSkinDBGrid5->model()->index(0, 1));
    const QString first = m_module->tblHoliday.value(0, QStringLiteral("FeastName")).toString();
    // No leaves every holiday in place.
    m_dialogs.queueAnswer(vcl::Answer::No);
    page->mnuDeleteHoliday->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除该节日吗？我们不建议您删除。"));
    EXPECT_EQ(holidays(QStringLiteral("1 = 1")), before);

    // A double click opens the current holiday and writes that row only.
    m_dialogs.queueModal([](QDialog *dialog) {
        auto *form = qobject_cast<TFmHolidayManger *>(dialog);
        form->show();
        form->edtHolidayName->setText(form->edtHolidayName->text() + QStringLiteral("（改）"));
        QTest::mouseClick(form->bsSkinButton1, Qt::LeftButton);
        return form->result();
    });
    QTableView *grid = page->bsSkinDBGrid5;
    const QPoint firstRow = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, firstRow);
    // The edit updates the row in place: one row carries the new name and the total is unchanged.
    EXPECT_EQ(holidays(QStringLiteral("FeastName = ?"), {first + QStringLiteral("（改）")}), 1);
    EXPECT_EQ(holidays(QStringLiteral("1 = 1")), before);

    // Yes removes the current row, one fewer in total.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    page->mnuDeleteHoliday->trigger();
    EXPECT_EQ(holidays(QStringLiteral("1 = 1")), before - 1);
}

} // namespace
