/*
 * Exercises the member page's search commands, its group tree, the member lookup popup and the
 * member-area password prompt by driving real widgets through the event loop. MemberSearchPageTest
 * builds a page and its search commands over the fixture's open account. Its helpers insert Custom
 * rows, read the sorted names from qryClient, find and click tree nodes, and trigger actions
 * queued. MemberLookupTest empties Custom and seeds three members, then scripts the popup that
 * ChooseMemberRecord opens. It does this through m_dialogs.queueModal, whose handler runs inside
 * the modal step and returns the dialog's result. Screenshots of each form are written to the test
 * output directory.
 */
#include "core/main_window_state.h"
#include "customers/TFhyglmm.h"
#include "customers/TFmAdvSearchClient.h"
#include "customers/Tkhzlshow.h"
#include "customers/member_page.h"
#include "customers/member_search_commands.h"
#include "data/password_hash.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"
#include "tests/customers/member_editor_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A key pressed on a widget, delivered through the event loop.
void pressKey(QWidget *widget, int key)
{
    // Posting both the press and the release and then processing events lets the widget see a
    // whole keystroke, so handlers bound to either event have run before the helper returns.
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// Grabs the widget as currently rendered and saves it under the test output directory; the
// expectation fails the test if the file cannot be written.
void saveImage(QWidget &widget, const char *name)
{
    EXPECT_TRUE(widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/")
                                   + QString::fromLatin1(name)));
}

} // namespace

// The member page with its search commands over an open account.
class MemberSearchPageTest : public MemberEditorFixture {
protected:
    // The order matters. The fixture's SetUp comes first, the layout is installed on m_pageWidget
    // before the page is built on it, and the commands are built on the page. Reload then fills
    // the tree and grid, and showing the widget gives later clicks and visualItemRect real
    // geometry.
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        showRightRefusals();
        // The layout is parented to m_pageWidget, which owns it.
        new QVBoxLayout(&m_pageWidget);
        m_page = new TMemberPage(m_window, m_pageWidget);
        m_commands = new TMemberSearchCommands(m_window, *m_page);
        m_page->reload();
        m_pageWidget.resize(1000, 500);
        m_pageWidget.show();
    }

    // Adds khmc = name to the given columns, and lid = m_groupId unless the caller already chose a
    // lid. InsertRow's result is returned narrowed to int, and later tests compare it with a
    // member ID.
    int addMember(const QString &name, std::vector<std::pair<QString, QVariant>> columns = {})
    {
        columns.emplace_back(QStringLiteral("khmc"), name);
        // Checking for lid keeps a caller's group, as in the card-total test, from being followed
        // by a second lid column.
        if (std::none_of(columns.begin(), columns.end(),
                         [](const auto &column) { return column.first == "lid"; }))
            columns.emplace_back(QStringLiteral("lid"), m_groupId);
        return static_cast<int>(
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), columns));
    }

    // Sorting makes comparisons independent of the query's row order; QString compares code units,
    // so 乙 (U+4E59) sorts before 甲 (U+7532).
    QStringList gridNames()
    {
        QStringList names;
        for (int row = 0; row < m_module->qryClient.recordCount(); ++row)
            names << m_module->qryClient.value(row, QStringLiteral("khmc")).toString();
        names.sort();
        return names;
    }

    // Searches every level for an exact caption and returns the first match, or nullptr when there
    // is none.
    QTreeWidgetItem *groupNode(const QString &caption)
    {
        const QList<QTreeWidgetItem *> found =
            m_page->tvClientType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // A left click on a node of the tree, through the event loop.
    void clickNode(QTreeWidgetItem *node)
    {
        // Scrolling first matters because an item outside the viewport has no usable visual rect,
        // and the click has to land on the viewport, where the tree takes its mouse input.
        QTreeWidget *tree = m_page->tvClientType;
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(node).center());
        QCoreApplication::processEvents();
    }

    // The trigger is queued, so it runs from the event loop the way a menu choice would;
    // processEvents then runs it, along with anything it posts, before the test looks at the
    // results.
    void triggerQueued(QAction *action)
    {
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    // m_window is the parent given to the page and its commands; m_pageWidget is the area the page
    // fills.
    QWidget m_window;
    QWidget m_pageWidget;
    TMemberPage *m_page = nullptr;
    TMemberSearchCommands *m_commands = nullptr;
};

TEST_F(MemberSearchPageTest, FreeTextSearchRunsOnTheButtonAndOnEnterWhichEmptiesTheBox)
{
    // Of the four members, 甲 holds 138 in its mobile number and 乙 in its card number, while 丙's
    // number starts with 159.
    addMember(QStringLiteral("甲"), {{QStringLiteral("sj"), QStringLiteral("13800000001")}});
    addMember(QStringLiteral("乙"), {{QStringLiteral("hykh"), QStringLiteral("K138")}});
    addMember(QStringLiteral("O'Brien"));
    addMember(QStringLiteral("丙"), {{QStringLiteral("sj"), QStringLiteral("15900000001")}});

    m_commands->edtSearcClientValue->setText(QStringLiteral("138"));
    click(m_commands->bsSkinXFormButton11);
    // A single free text matches mobile and card number alike, so two members come back.
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_EQ(m_page->lblClientCount->text(), QStringLiteral("共有 2 个会员。"));
    // A search run from the button leaves the search text in place.
    EXPECT_EQ(m_commands->edtSearcClientValue->text(), QStringLiteral("138"));
    // The grid numbers its rows in its first column "系号".
    QAbstractItemModel *grid = m_page->qryClientType->model();
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("系号"));
    // Row 1 shows 2, so the numbering starts at 1 rather than 0.
    EXPECT_EQ(grid->data(grid->index(1, 0)).toInt(), 2);

    // The single quote in the name must not disturb the search: exactly one row comes back and no
    // message box appears.
    m_commands->edtSearcClientValue->setText(QStringLiteral("O'Brien"));
    pressKey(m_commands->edtSearcClientValue, Qt::Key_Return);
    EXPECT_EQ(gridNames(), QStringList{QStringLiteral("O'Brien")});
    EXPECT_EQ(m_page->lblClientCount->text(), QStringLiteral("共有 1 个会员。"));
    EXPECT_TRUE(m_commands->edtSearcClientValue->text().isEmpty());
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    saveImage(m_pageWidget, "member_page_search.png");
}

TEST_F(MemberSearchPageTest, AdvancedSearchJoinsTheFilledBoxesAndEmptyBoxesChangeNothing)
{
    addMember(QStringLiteral("张三"), {{QStringLiteral("xb"), QStringLiteral("男")}});
    addMember(QStringLiteral("张四"), {{QStringLiteral("xb"), QStringLiteral("女")}});
    addMember(QStringLiteral("李三"), {{QStringLiteral("xb"), QStringLiteral("男")}});

    // The handler runs while the command holds the advanced dialog modal. searchTerms must list
    // only the filled boxes, as column and value pairs in the order of the form.
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TFmAdvSearchClient *>(form);
        dialog.show();
        qobject_cast<QLineEdit *>(dialog.box(QStringLiteral("edtName")))
            ->setText(QStringLiteral("张"));
        dialog.cbbSex->setCurrentText(QStringLiteral("男"));
        EXPECT_EQ(dialog.searchTerms(),
                  (std::vector<std::pair<QString, QString>>{
                      {QStringLiteral("khmc"), QStringLiteral("张")},
                      {QStringLiteral("xb"), QStringLiteral("男")}}));
        dialog.resize(620, 520);
        saveImage(dialog, "advanced_member_search.png");
        click(dialog.btnSearch);
        // The value returned becomes the modal result the command acts on.
        return dialog.result();
    });
    click(m_commands->bsSkinButton80);
    EXPECT_EQ(gridNames(), QStringList{QStringLiteral("张三")});
    // Each term becomes a parenthesised LIKE with a bound parameter and a backslash escape, and
    // the terms are joined by AND, which rules out 张四 (女) and 李三.
    EXPECT_TRUE(m_module->qryClient.sql().contains(
        QStringLiteral("(khmc LIKE ? ESCAPE '\\') AND (xb LIKE ? ESCAPE '\\')")));

    // Every box empty (the date boxes still showing their mask), or cancelled: the grid
    // stays as it was.
    const QString before = m_module->qryClient.sql();
    // The confirm pass clicks search with nothing filled, and the other pass cancels. Both must
    // leave the statement, the active state and the rows from the previous search unchanged.
    for (const bool confirm : {true, false}) {
        m_dialogs.queueModal([confirm](QDialog *form) {
            auto &dialog = *static_cast<TFmAdvSearchClient *>(form);
            dialog.show();
            EXPECT_TRUE(dialog.searchTerms().empty());
            click(confirm ? dialog.btnSearch : dialog.btnCancel);
            return dialog.result();
        });
        click(m_commands->bsSkinButton80);
        EXPECT_EQ(m_module->qryClient.sql(), before);
        EXPECT_TRUE(m_module->qryClient.active());
        EXPECT_EQ(gridNames(), QStringList{QStringLiteral("张三")});
    }
}

TEST_F(MemberSearchPageTest, GroupClickShowsItsMembersWithExactCardTotals)
{
    const int group = m_module->AddClientGroup(0, QStringLiteral("卡组"));
    // Turns decimal text into the money value stored in the knje column.
    const auto balance = [](const char16_t *text) { return MoneyValue(Money::parse(text)); };
    addMember(QStringLiteral("计次"), {{QStringLiteral("lid"), group},
                                     {QStringLiteral("klx"), QStringLiteral("计次卡")},
                                     {QStringLiteral("knje"), balance(u"8")}});
    addMember(QStringLiteral("储值"), {{QStringLiteral("lid"), group},
                                     {QStringLiteral("klx"), QStringLiteral("储值卡")},
                                     {QStringLiteral("knje"), balance(u"120")}});
    // Reload is needed so the new group appears in the tree before it is clicked.
    m_page->reload();

    clickNode(groupNode(QStringLiteral("卡组")));
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("储值"), QStringLiteral("计次")}));
    // The total, 128, is 8 + 120 split by card type, and 其他 stays 0 because both card types have
    // their own figure.
    EXPECT_EQ(m_page->lblClientCount->text(),
              QStringLiteral("共有 2 个会员。    合计：128    计次卡：8    储值卡：120    其他：0"));
    // After the click the first row of the grid becomes current.
    EXPECT_EQ(m_page->qryClientType->currentIndex().row(), 0);

    // A fraction is added, not dropped.
    addMember(QStringLiteral("折扣"), {{QStringLiteral("lid"), group},
                                     {QStringLiteral("klx"), QStringLiteral("折扣卡")},
                                     {QStringLiteral("knje"), balance(u"0.5")}});
    // Clicking again re-reads the group without a reload. A card type outside the two named ones
    // is counted under 其他, so both it and the total gain 0.5.
    clickNode(groupNode(QStringLiteral("卡组")));
    EXPECT_EQ(m_page->lblClientCount->text(),
              QStringLiteral("共有 3 个会员。    合计：128.5    计次卡：8    储值卡：120    其他：0.5"));
}

TEST_F(MemberSearchPageTest, AddSubGroupRefusesADuplicateUnderTheSameParentOnly)
{
    const int first = m_module->AddClientGroup(0, QStringLiteral("总店"));
    m_module->AddClientGroup(first, QStringLiteral("新组"));
    m_module->AddClientGroup(0, QStringLiteral("分店"));
    m_page->reload();

    // Without a node nothing is asked.
    m_page->tvClientType->setCurrentItem(nullptr);
    // No node is current, so no name prompt may appear.
    triggerQueued(m_commands->N39);
    EXPECT_TRUE(m_dialogs.inputPrompts().isEmpty());

    // Without the right, its refusal.
    Session.OperatorRights[5] = false;
    m_page->tvClientType->setCurrentItem(groupNode(QStringLiteral("总店")));
    triggerQueued(m_commands->N39);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限增加会员分组，请联系管理。"));
    Session.OperatorRights[5] = true;

    // 总店 already has a child named 新组, so the same name is refused with an error box and no child
    // is added.
    QTreeWidgetItem *parent = groupNode(QStringLiteral("总店"));
    m_page->tvClientType->setCurrentItem(parent);
    m_dialogs.queueInput(QStringLiteral("新组"));
    triggerQueued(m_commands->N39);
    EXPECT_EQ(m_dialogs.inputPrompts().last(), QStringLiteral("添加分类/输入新分类名称："));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该分类名称已存在。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);
    EXPECT_EQ(parent->childCount(), 1);

    // The same name under a different parent is accepted.
    QTreeWidgetItem *other = groupNode(QStringLiteral("分店"));
    m_page->tvClientType->setCurrentItem(other);
    m_dialogs.queueInput(QStringLiteral("新组"));
    triggerQueued(m_commands->N39);
    ASSERT_EQ(other->childCount(), 1);
    QTreeWidgetItem *added = other->child(0);
    EXPECT_EQ(added->text(0), QStringLiteral("新组"));
    // The new node's id role must equal the database ID of the only group under 分店.
    EXPECT_EQ(added->data(0, TreeNodeIdRole).toLongLong(),
              scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE FatherID = ?"),
                     {other->data(0, TreeNodeIdRole)}));
    // The new group becomes current, its parent is expanded, and the grid shows the empty group
    // with a zero total.
    EXPECT_EQ(m_page->tvClientType->currentItem(), added);
    EXPECT_TRUE(other->isExpanded());
    EXPECT_TRUE(m_page->lblClientCount->text().startsWith(QStringLiteral("共有 0 个会员。    合计：0")));

    // A blank name asks nothing of the database.
    const qint64 groups = scalar(QStringLiteral("SELECT COUNT(*) FROM Customergroup"));
    // A name made only of spaces must leave the group table's row count unchanged.
    m_dialogs.queueInput(QStringLiteral("   "));
    triggerQueued(m_commands->N39);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Customergroup")), groups);
}

// The member lookup popup over an open account.
class MemberLookupTest : public MemberSearchPageTest {
protected:
    // Emptying Custom leaves the popup exactly three members. 张一 has mobile 138… and card K1, 李二
    // has 139… and K2, and 王三 has 150… with no card. The first two IDs are kept for comparison.
    void SetUp() override
    {
        MemberSearchPageTest::SetUp();
        m_module->ExecSql(QStringLiteral("DELETE FROM Custom"));
        m_first = addMember(QStringLiteral("张一"), {{QStringLiteral("sj"), QStringLiteral("13800000001")},
                                                   {QStringLiteral("hykh"), QStringLiteral("K1")},
                                                   {QStringLiteral("lidtext"), QStringLiteral("默认分组")}});
        m_second = addMember(QStringLiteral("李二"), {{QStringLiteral("sj"), QStringLiteral("13900000002")},
                                                    {QStringLiteral("hykh"), QStringLiteral("K2")}});
        addMember(QStringLiteral("王三"), {{QStringLiteral("sj"), QStringLiteral("15000000003")}});
    }

    // Runs the popup that the next modal step opens with the given step.
    void onPopup(std::function<void(Tkhzlshow &)> step)
    {
        // The handler shows the popup, runs the given step on it, and returns its result as the
        // modal outcome.
        m_dialogs.queueModal([step](QDialog *form) {
            auto &popup = *static_cast<Tkhzlshow *>(form);
            popup.show();
            step(popup);
            return popup.result();
        });
    }

    // Column 3 holds the member name (会员姓名, as the title check shows). Names are read in grid
    // order without sorting, so tests can also check order and pick rows by index.
    static QStringList listedNames(Tkhzlshow &popup)
    {
        QStringList names;
        QAbstractItemModel *grid = popup.dbGridClient->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            names << grid->data(grid->index(row, 3)).toString();
        return names;
    }

    int m_first = 0;
    int m_second = 0;
};

TEST_F(MemberLookupTest, ListsTheCallersStatementSearchesOnF6AndGivesTheConfirmedRow)
{
    QStringList firstList;
    QStringList titles;
    QStringList searched;
    bool mobileHidden = true;
    onPopup([&](Tkhzlshow &popup) {
        firstList = listedNames(popup);
        QAbstractItemModel *grid = popup.dbGridClient->model();
        for (int column = 0; column < grid->columnCount(); ++column)
            titles << grid->headerData(column, Qt::Horizontal).toString();
        // Column 4 is the mobile number, which is visible here because numbers are not masked.
        mobileHidden = popup.dbGridClient->isColumnHidden(4);
        popup.edtSearcClientValue->setText(QStringLiteral("139"));
        // F6 searches with 139 and narrows the list to 李二; F5 then confirms the current row.
        pressKey(popup.edtSearcClientValue, Qt::Key_F6);
        searched = listedNames(popup);
        popup.resize(640, 300);
        saveImage(popup, "member_lookup_popup.png");
        pressKey(popup.edtSearcClientValue, Qt::Key_F5);
    });
    // The statement, its bound values, an empty starting text and no position. Only 张一 and 李二 have
    // numbers starting with 13, and they are ordered by ID.
    const std::optional<QSqlRecord> chosen = ChooseMemberRecord(
        &m_window, {QStringLiteral("SELECT ID, hykh, khmc, klx, kmc, sj FROM Custom WHERE sj LIKE ? "
                                   "ORDER BY ID"),
                    {QStringLiteral("13%")}, QString(), std::nullopt});
    EXPECT_EQ(firstList, (QStringList{QStringLiteral("张一"), QStringLiteral("李二")}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("序号"), QStringLiteral("分组"),
                                   QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                                   QStringLiteral("手机号码"), QStringLiteral("性别"),
                                   QStringLiteral("创建时间"), QStringLiteral("会员级别"),
                                   QStringLiteral("储值方式")}));
    EXPECT_FALSE(mobileHidden);
    EXPECT_EQ(searched, QStringList{QStringLiteral("李二")});
    ASSERT_TRUE(chosen.has_value());
    // The confirmed row is 李二's record, so its ID matches m_second.
    EXPECT_EQ(chosen->value(QStringLiteral("ID")).toInt(), m_second);
}

TEST_F(MemberLookupTest, AGivenTextSearchesAtOnceAndTheChosenRowIsTheCurrentOne)
{
    QStringList listed;
    onPopup([&](Tkhzlshow &popup) {
        listed = listedNames(popup);
        QTableView *grid = popup.dbGridClient;
        // The handler makes row 1 current and double-clicks it, so the chosen record must be that
        // row's.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        emit grid->doubleClicked(grid->currentIndex());
    });
    const std::optional<QSqlRecord> chosen = ChooseMemberRecord(
        &m_window, {QStringLiteral("SELECT * FROM Custom WHERE 1 = 2"), {}, QStringLiteral("K"),
                    QPoint(220, 240)});
    EXPECT_EQ(listed.size(), 2);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->value(QStringLiteral("khmc")).toString(), listed.at(1));
}

TEST_F(MemberLookupTest, MaskedNumbersHideTheMobileColumnAndEscOrAnEmptyListChooseNothing)
{
    // Masked numbers combined with right 3 switched off must hide the mobile column.
    MainWindowState.HideNumbers = true;
    Session.OperatorRights[3] = false;
    bool mobileHidden = false;
    onPopup([&](Tkhzlshow &popup) {
        mobileHidden = popup.dbGridClient->isColumnHidden(4);
        pressKey(popup.dbGridClient, Qt::Key_Escape);
    });
    // Esc closes the popup without a choice.
    EXPECT_FALSE(ChooseMemberRecord(&m_window, {QStringLiteral("SELECT * FROM Custom"), {}, {}, {}}));
    EXPECT_TRUE(mobileHidden);

    // 无此人 matches nobody, so OK on an empty list chooses nothing and shows no message box.
    onPopup([](Tkhzlshow &popup) { click(popup.btnOk); });
    EXPECT_FALSE(ChooseMemberRecord(
        &m_window, {QStringLiteral("SELECT * FROM Custom"), {}, QStringLiteral("无此人"), {}}));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

TEST_F(MemberLookupTest, TheEditorsReferrerButtonTakesTheChosenMembersIdAndName)
{
    QStringList listed;
    QPoint placed;
    // Row 0 is 张一, whose ID is m_first.
    onPopup([&](Tkhzlshow &popup) {
        listed = listedNames(popup);
        placed = popup.pos();
        popup.dbGridClient->setCurrentIndex(popup.dbGridClient->model()->index(0, 1));
        click(popup.btnOk);
    });
    TFmClientManager editor;
    // The group ID is passed as text together with its caption, and the editor is in add mode.
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    editor.show();
    click(editor.btnReferrer);
    EXPECT_EQ(listed.size(), 3);
    // The popup opens just below bsSkinEdit6, at its bottom-left corner in global coordinates, and
    // lists all three members.
    EXPECT_EQ(placed, editor.bsSkinEdit6->mapToGlobal(QPoint(0, editor.bsSkinEdit6->height())));
    // The chosen member's ID goes into jsr, and the name into both bsSkinEdit6 and jsrm.
    EXPECT_EQ(editor.jsr->text(), QString::number(m_first));
    EXPECT_EQ(editor.bsSkinEdit6->text(), QStringLiteral("张一"));
    EXPECT_EQ(editor.jsrm->text(), QStringLiteral("张一"));
}

TEST_F(MemberSearchPageTest, MemberAreaPromptAsksAgainUntilThePasswordVerifies)
{
    // Only the hash of 8866 is stored, so the prompt has to verify what is typed against it.
    MainWindowState.MemberAreaPassword = HashPassword(QStringLiteral("8866"));
    TFhyglmm prompt(&m_window);
    prompt.show();
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("请输入会员管理密码"));
    EXPECT_FALSE(prompt.lblNote->isVisible());
    EXPECT_EQ(prompt.edtPassword->echoMode(), QLineEdit::Password);
    saveImage(prompt, "member_area_password.png");

    prompt.edtPassword->setText(QStringLiteral("1234"));
    click(prompt.btnOk);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("密码错误。请重试。"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Information);
    // After a wrong password the prompt shows an information box and stays open for another try.
    EXPECT_TRUE(prompt.isVisible());

    prompt.edtPassword->setText(QStringLiteral("8866"));
    pressKey(prompt.edtPassword, Qt::Key_Return);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    // Only the earlier error box was shown, so a correct entry confirmed with Enter closes the
    // prompt without a message.
    EXPECT_EQ(m_dialogs.shown().size(), 1);
}
