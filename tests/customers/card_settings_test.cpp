/*
 * Drives the card settings window ThyszYhsz over the account database from MemberEditorFixture:
 * bsSkinDBGrid1 lists card levels from zkk and bsSkinDBGrid9 lists schemes from kyhzl, and each
 * add or change goes through a TuFmhysz_add dialog while a delete goes through a confirmation.
 * Modal dialogs are scripted ahead: onDialog queues a handler on m_dialogs that fills the boxes
 * and clicks save, so it must be called before the click that opens the dialog. Results are read
 * from the database with row, count and logLines, and from the grids with selectId and
 * currentName. The tests cover storage by kind, validation, protected system rows, name clashes,
 * rollback of a failed save, the dialog alone, and the right checked by the member page.
 */
#include "customers/ThyszYhsz.h"
#include "customers/TuFmhysz_add.h"
#include "customers/member_page.h"
#include "data/sql_statement.h"
#include "tests/customers/member_editor_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Shown for each refused save in these tests, whether the rules rejected an amount or the
// transaction failed.
const QString SaveFailed = QStringLiteral("保存失败，请查看输入内容!");
// Shown when the name belongs to another row, compared without regard to case.
const QString NameTaken = QStringLiteral("保存失败，名称重复，请换个名称!");

// The card settings window over an open account, shown as the member page opens it.
class CardSettingsTest : public MemberEditorFixture {
protected:
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        m_form = std::make_unique<ThyszYhsz>(*m_module);
        // Shown before any test runs so the grids have geometry for the clicks in doubleClickRow.
        m_form->show();
        // Laid out, so a click lands on the row it aims at.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_form.reset();
        MemberEditorFixture::TearDown();
    }

    // What the next dialog does once shown: `fill` types into its boxes, then "保存" is
    // clicked; `after` sees the dialog as the save left it.
    void onDialog(std::function<void(TuFmhysz_add &)> fill,
                  std::function<void(TuFmhysz_add &)> after = {})
    {
        // The handler receives the next modal dialog; it returns the dialog's result as the save
        // left it, which stays other than Accepted when the save was refused.
        m_dialogs.queueModal([fill, after](QDialog *form) {
            auto &dialog = *static_cast<TuFmhysz_add *>(form);
            dialog.show();
            fill(dialog);
            // btnSave runs the dialog's own checks and then its save; a refused save keeps the
            // dialog open, so `after` can still read its boxes.
            click(dialog.btnSave);
            if (after)
                after(dialog);
            return dialog.result();
        });
    }

    static std::function<void(TuFmhysz_add &)> scheme(const QString &name, int kind,
                                                      const QString &first,
                                                      const QString &second)
    {
        return [=](TuFmhysz_add &dialog) {
            dialog.bsSkinEdit1->setText(name);
            // kind is the stored number, 1 deposit, 2 spending to cash, 3 count card, so kind - 1
            // picks both the combo entry and the row of boxes.
            dialog.bsSkinComboBox1->setCurrentIndex(kind - 1);
            // The page's boxes in the dialog's order: deposit/credited, spending/cash,
            // price/uses.
            QLineEdit *boxes[3][2] = {{dialog.Edit6, dialog.Edit2},
                                      {dialog.Edit1, dialog.Edit4},
                                      {dialog.Edit3, dialog.Edit5}};
            // Only the two boxes of the chosen kind are filled; the others keep their defaults.
            boxes[kind - 1][0]->setText(first);
            boxes[kind - 1][1]->setText(second);
            // Every scheme gets a description, since an empty one is refused with a message of its
            // own.
            dialog.bsSkinMemo1->setPlainText(QStringLiteral("说明 ") + name);
        };
    }

    static std::function<void(TuFmhysz_add &)> level(const QString &name, const QString &rate,
                                                     const QString &low = QString(),
                                                     const QString &high = QString())
    {
        // Low and high default to empty text, which an accepted save turns into 0.
        return [=](TuFmhysz_add &dialog) {
            dialog.bsSkinEdit2->setText(name);
            dialog.bsSkinEdit3->setText(rate);
            dialog.bsSkinEdit4->setText(low);
            dialog.bsSkinEdit5->setText(high);
        };
    }

    // The columns of the row of that name, joined by "|".
    QString row(const QString &table, const QString &columns, const QString &name)
    {
        // Looks the row up by kmc, the name column, binding the name as a parameter; columns and
        // table are pasted into the text and come from the tests' literals.
        QSqlQuery query = RunStatement(
            m_module->connClient.database(),
            QStringLiteral("SELECT %1 FROM %2 WHERE kmc = ?").arg(columns, table), {name});
        if (!query.next())
            return QStringLiteral("<none>");
        QStringList values;
        for (int column = 0; column < query.record().count(); ++column)
            values << query.value(column).toString();
        return values.join(u'|');
    }
    qint64 count(const QString &table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }
    QStringList logLines()
    {
        // Ordered by ID so last() is the newest line.
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT cznr FROM syslog ORDER BY ID"));
        QStringList lines;
        while (query.next())
            lines << query.value(0).toString();
        return lines;
    }
    // Makes the grid row with that ID current, as a click would.
    void selectId(QTableView *grid, qint64 id)
    {
        auto *model = grid->model();
        for (int index = 0; index < model->rowCount(); ++index) {
            // Column 0 holds the ID; the match makes column 1, the name, current, which is what
            // currentName reads.
            if (model->index(index, 0).data(Qt::EditRole).toLongLong() == id) {
                grid->setCurrentIndex(model->index(index, 1));
                return;
            }
        }
        // FAIL returns from this helper only; the calling test continues and its later checks run
        // on whatever row was current.
        FAIL() << "no row " << id;
    }
    // A double click on the row: the same command as "修改".
    void doubleClickRow(QTableView *grid, qint64 id)
    {
        selectId(grid, id);
        // A single click first makes the row current, as a user's first click would, before the
        // double click on the same point.
        const QPoint onRow = grid->visualRect(grid->currentIndex()).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onRow);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, onRow);
    }
    QString currentName(QTableView *grid)
    {
        return grid->model()->index(grid->currentIndex().row(), 1).data().toString();
    }

    std::unique_ptr<ThyszYhsz> m_form;
};

TEST_F(CardSettingsTest, GridsShowBothTablesUnderTheirTitles)
{
    // Only the titled columns are visible; the 4 rows in each grid are the preset rows with IDs 1
    // to 4.
    const struct {
        QTableView *grid;
        QStringList titles;
        int rows;
    } cases[] = {
        {m_form->bsSkinDBGrid1,
         {QStringLiteral("编号"), QStringLiteral("会员卡等级名称"), QStringLiteral("卡折扣"),
          QStringLiteral("卡最低积分"), QStringLiteral("卡最高积分")},
         4},
        {m_form->bsSkinDBGrid9,
         {QStringLiteral("编号"), QStringLiteral("优惠名称"), QStringLiteral("优惠种类"),
          QStringLiteral("优惠说明")},
         4},
    };
    for (const auto &c : cases) {
        QStringList shown;
        for (int column = 0; column < c.grid->model()->columnCount(); ++column) {
            if (!c.grid->isColumnHidden(column))
                shown << c.grid->model()->headerData(column, Qt::Horizontal).toString();
        }
        EXPECT_EQ(shown, c.titles);
        EXPECT_EQ(c.grid->model()->rowCount(), c.rows);
    }
}

TEST_F(CardSettingsTest, SchemesAreStoredByTheirKind)
{
    const qint64 before = count(QStringLiteral("kyhzl"));
    // stored lists yhzl, yhzlid, ljxf, zhje, yhl, yetx. For a deposit the first box goes to zhje
    // and the second to ljxf, and yhl is ljxf over zhje: 110/100 gives 1.1 and 400/300 gives
    // 1.333333333333333. The other kinds put the first box in ljxf and store yhl as 0.
    const struct {
        const char16_t *name;
        int kind;
        const char *first;
        const char *second;
        const char16_t *stored;
    } cases[] = {
        {u"存100送110", 1, "100", "110", u"存款优惠|1|110|100|1.1|0"},
        {u"次卡十次", 3, "100", "10", u"计次卡|3|100|10|0|0"},
        {u"消费100返5", 2, "100", "5", u"消费金额转现金|2|100|5|0|0"},
        {u"存3送1", 1, "300", "400", u"存款优惠|1|400|300|1.333333333333333|0"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        onDialog(scheme(name, c.kind, QString::fromLatin1(c.first),
                        QString::fromLatin1(c.second)),
                 [](TuFmhysz_add &dialog) { EXPECT_EQ(dialog.result(), QDialog::Accepted); });
        // bsSkinButton2 adds a scheme; the handler queued above runs when it opens the dialog.
        click(m_form->bsSkinButton2);
        const QString columns = QStringLiteral("yhzl, yhzlid, ljxf, zhje, yhl, yetx");
        EXPECT_EQ(row(QStringLiteral("kyhzl"), columns, name), QString::fromUtf16(c.stored));
        EXPECT_EQ(row(QStringLiteral("kyhzl"), QStringLiteral("yhsm"), name),
                  QStringLiteral("说明 ") + name);
        EXPECT_EQ(logLines().last(), QStringLiteral("增加卡优惠方式：") + name);
        // The grid was read again and shows the new row.
        EXPECT_EQ(currentName(m_form->bsSkinDBGrid9), name);
    }
    // Four rows were added on top of the starting count.
    EXPECT_EQ(count(QStringLiteral("kyhzl")), before + 4);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'\n').toStdString();
}

TEST_F(CardSettingsTest, AmountsThatAreNoWholeNumberOrPayNothingStoreNothing)
{
    const qint64 before = count(QStringLiteral("kyhzl"));
    const qint64 logs = count(QStringLiteral("syslog"));
    const struct {
        int kind;
        const char *first;
        const char *second;
    } cases[] = {
        {1, "0", "110"}, {2, "0", "5"},   {3, "0", "10"},  {1, "100", "1.5"},
        {3, "1.5", "10"}, {2, "100", "-5"}, {3, "abc", "10"},
    };
    // A zero amount where each kind needs one above zero, fractions, a negative and text: each
    // case must be refused by the save.
    for (const auto &c : cases) {
        // Cleared each round so texts holds only this case's message.
        m_dialogs.clear();
        QString kept;
        onDialog(scheme(QStringLiteral("坏方式"), c.kind, QString::fromLatin1(c.first),
                        QString::fromLatin1(c.second)),
                 [&kept](TuFmhysz_add &dialog) {
                     // Refused: the dialog stays open with what was typed.
                     EXPECT_NE(dialog.result(), QDialog::Accepted);
                     kept = dialog.bsSkinEdit1->text();
                 });
        click(m_form->bsSkinButton2);
        EXPECT_EQ(m_dialogs.texts(), QStringList(SaveFailed)) << c.first << " " << c.second;
        EXPECT_EQ(kept, QStringLiteral("坏方式"));
    }
    EXPECT_EQ(count(QStringLiteral("kyhzl")), before);
    // The log count is unchanged as well, so a refused save writes nothing.
    EXPECT_EQ(count(QStringLiteral("syslog")), logs);
}

TEST_F(CardSettingsTest, LevelRateMustBeAboveZeroAndAtMostOne)
{
    const qint64 before = count(QStringLiteral("zkk"));
    const struct {
        const char *rate;
        const char16_t *message;
    } refused[] = {
        {"1.2", u"折扣不能大于1，1.1代表价格提升10%!"},
        {"0", u"不能为0折!"},
        {"0.0", u"不能为0折!"},
        {"-0.5", u"不能为0折!"},
        {"abc", u"折扣率必须是数字!"},
    };
    // Each refusal shows the text DiscountRateRefusal gives for that rate, with the notice
    // caption, and the rate box reads 1 afterwards, as box shows.
    for (const auto &c : refused) {
        m_dialogs.clear();
        QString box;
        onDialog(level(QStringLiteral("新等级"), QString::fromLatin1(c.rate)),
                 [&box](TuFmhysz_add &dialog) { box = dialog.bsSkinEdit3->text(); });
        click(m_form->bsSkinButton5);
        EXPECT_EQ(m_dialogs.texts(), QStringList(QString::fromUtf16(c.message))) << c.rate;
        EXPECT_EQ(m_dialogs.lastCaption(), vcl::CaptionNotice);
        EXPECT_EQ(box, QStringLiteral("1")) << c.rate;
    }
    EXPECT_EQ(count(QStringLiteral("zkk")), before);

    // stored lists zkl, sx, xx, jfbz: an empty rate is stored as 1 and empty bounds as 0, the rate
    // text "1.0" is stored as typed, and jfbz is 10 in each case. The name is stored trimmed, so
    // the lookup below trims it too.
    const struct {
        const char16_t *name;
        const char *rate;
        const char *low;
        const char *high;
        const char16_t *stored;
    } accepted[] = {
        {u"空折扣", "", "", "", u"1|0|0|10"},
        {u"八五折", "0.85", "100", "999", u"0.85|100|999|10"},
        {u"  前后空格  ", "1.0", "0", "5", u"1.0|0|5|10"},
    };
    for (const auto &c : accepted) {
        onDialog(level(QString::fromUtf16(c.name), QString::fromLatin1(c.rate),
                       QString::fromLatin1(c.low), QString::fromLatin1(c.high)));
        click(m_form->bsSkinButton5);
        const QString name = QString::fromUtf16(c.name).trimmed();
        EXPECT_EQ(row(QStringLiteral("zkk"), QStringLiteral("zkl, sx, xx, jfbz"), name),
                  QString::fromUtf16(c.stored));
        EXPECT_EQ(logLines().last(), QStringLiteral("增加会员卡设置：") + name);
    }
    // Points bounds are whole numbers.
    m_dialogs.clear();
    // A fractional low bound gets the general SaveFailed, not a rate message; the count shows only
    // the three accepted levels were added.
    onDialog(level(QStringLiteral("半分"), QStringLiteral("0.9"), QStringLiteral("1.5"),
                   QStringLiteral("10")));
    click(m_form->bsSkinButton5);
    EXPECT_EQ(m_dialogs.texts(), QStringList(SaveFailed));
    EXPECT_EQ(count(QStringLiteral("zkk")), before + 3);
}

TEST_F(CardSettingsTest, SystemRowsCannotBeDeletedAndSchemeThreeAndLevelFourNotChanged)
{
    // Every confirmation is answered Yes, so a row can survive only through the system-row
    // refusal.
    m_dialogs.setDefaultAnswer(vcl::Answer::Yes);
    const struct {
        QTableView *grid;
        QPushButton *remove;
    } boxes[] = {{m_form->bsSkinDBGrid1, m_form->bsSkinButton4},
                 {m_form->bsSkinDBGrid9, m_form->bsSkinButton1}};
    for (const auto &box : boxes) {
        // IDs 1 to 4 are the preset rows in both tables, and each one is refused.
        for (qint64 id = 1; id <= 4; ++id) {
            m_dialogs.clear();
            selectId(box.grid, id);
            click(box.remove);
            EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("系统设置，不能删除!")));
        }
    }
    EXPECT_EQ(count(QStringLiteral("zkk")), 4);
    EXPECT_EQ(count(QStringLiteral("kyhzl")), 4);

    // Message boxes leave modalCount alone, so an unchanged count shows no edit dialog opened for
    // level 4 or scheme 3.
    const int modals = m_dialogs.modalCount();
    const std::pair<QTableView *, qint64> fixed[] = {{m_form->bsSkinDBGrid1, 4},
                                                     {m_form->bsSkinDBGrid9, 3}};
    for (const auto &[grid, id] : fixed) {
        m_dialogs.clear();
        doubleClickRow(grid, id);
        EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("系统默认设置，不能修改!")));
    }
    EXPECT_EQ(m_dialogs.modalCount(), modals);
}

TEST_F(CardSettingsTest, ANameOfAnotherRowIsRefusedWithoutCaseTheOwnNameKept)
{
    // A level VIP and a scheme Gold are added first; the later lookups show both take ID 5.
    onDialog(level(QStringLiteral("VIP"), QStringLiteral("0.8")));
    click(m_form->bsSkinButton5);
    onDialog(scheme(QStringLiteral("Gold"), 1, QStringLiteral("100"), QStringLiteral("100")));
    click(m_form->bsSkinButton2);
    const qint64 levels = count(QStringLiteral("zkk"));
    const qint64 schemes = count(QStringLiteral("kyhzl"));

    // New rows: a name in use, in any case.
    m_dialogs.clear();
    // "vip" clashes with VIP despite the case, and 不优惠 clashes with an existing scheme row, so
    // both adds are refused.
    onDialog(level(QStringLiteral("vip"), QStringLiteral("0.9")));
    click(m_form->bsSkinButton5);
    onDialog(scheme(QStringLiteral("不优惠"), 2, QStringLiteral("100"), QStringLiteral("5")));
    click(m_form->bsSkinButton2);
    EXPECT_EQ(m_dialogs.texts(), QStringList({NameTaken, NameTaken}));

    // Changing a row to another row's name.
    m_dialogs.clear();
    // Renaming VIP, ID 5, to another level's name is refused and the row keeps its name.
    selectId(m_form->bsSkinDBGrid1, 5);
    onDialog([](TuFmhysz_add &dialog) { dialog.bsSkinEdit2->setText(QStringLiteral("金卡会员")); });
    // bsSkinButton3 changes the selected level; bsSkinButton66 below changes the selected scheme.
    click(m_form->bsSkinButton3);
    EXPECT_EQ(m_dialogs.texts(), QStringList(NameTaken));
    EXPECT_EQ(row(QStringLiteral("zkk"), QStringLiteral("ID"), QStringLiteral("VIP")),
              QStringLiteral("5"));

    // Keeping the own name, or changing only its case, passes.
    m_dialogs.clear();
    selectId(m_form->bsSkinDBGrid1, 5);
    onDialog([](TuFmhysz_add &dialog) { dialog.bsSkinEdit3->setText(QStringLiteral("0.7")); });
    click(m_form->bsSkinButton3);
    selectId(m_form->bsSkinDBGrid9, 5);
    onDialog([](TuFmhysz_add &dialog) { dialog.bsSkinEdit1->setText(QStringLiteral("GOLD")); });
    click(m_form->bsSkinButton66);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(row(QStringLiteral("zkk"), QStringLiteral("ID, zkl"), QStringLiteral("VIP")),
              QStringLiteral("5|0.7"));
    EXPECT_EQ(row(QStringLiteral("kyhzl"), QStringLiteral("ID"), QStringLiteral("GOLD")),
              QStringLiteral("5"));
    // Each of the two changes logs one line that names the row by its saved name.
    EXPECT_EQ(logLines().mid(logLines().size() - 2),
              QStringList({QStringLiteral("修改会员卡：VIP"), QStringLiteral("修改卡优惠方式：GOLD")}));
    EXPECT_EQ(count(QStringLiteral("zkk")), levels);
    EXPECT_EQ(count(QStringLiteral("kyhzl")), schemes);
}

TEST_F(CardSettingsTest, ChangingShowsTheStoredRowAndWritesItBack)
{
    // Scheme 2 is a deposit scheme of 110 on 100: its page, amounts, and a kind list that
    // cannot be changed.
    selectId(m_form->bsSkinDBGrid9, 2);
    // The change dialog opens on the page of the stored kind with the kind list disabled; Edit6
    // shows zhje and Edit2 shows ljxf.
    onDialog([](TuFmhysz_add &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("存储方式设置"));
        EXPECT_FALSE(dialog.pnlLevel->isVisible());
        EXPECT_EQ(dialog.bsSkinEdit1->text(), QStringLiteral("存100送10"));
        EXPECT_FALSE(dialog.bsSkinComboBox1->isEnabled());
        EXPECT_EQ(dialog.pcKind->currentIndex(), 0);
        EXPECT_EQ(dialog.Edit6->text(), QStringLiteral("100"));
        EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("110"));
        dialog.Edit2->setText(QStringLiteral("120"));
    });
    click(m_form->bsSkinButton66);
    // yhl is worked out again from the new amounts: 120 over 100 gives 1.2.
    EXPECT_EQ(row(QStringLiteral("kyhzl"), QStringLiteral("ID, yhzlid, ljxf, zhje, yhl"),
                  QStringLiteral("存100送10")),
              QStringLiteral("2|1|120|100|1.2"));
    EXPECT_EQ(logLines().last(), QStringLiteral("修改卡优惠方式：存100送10"));

    // Scheme 4 spends 100 for 5 cash: the second page.
    selectId(m_form->bsSkinDBGrid9, 4);
    // A spending-to-cash scheme opens on page 1, ljxf in Edit1 and zhje in Edit4.
    onDialog([](TuFmhysz_add &dialog) {
        EXPECT_EQ(dialog.pcKind->currentIndex(), 1);
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("100"));
        EXPECT_EQ(dialog.Edit4->text(), QStringLiteral("5"));
    });
    // Nothing is changed; the handler only checks what the dialog shows.
    click(m_form->bsSkinButton66);

    // Level 2 "银卡会员", by a double click.
    onDialog([](TuFmhysz_add &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改会员卡设置"));
        EXPECT_FALSE(dialog.pnlScheme->isVisible());
        EXPECT_EQ(dialog.bsSkinEdit2->text(), QStringLiteral("银卡会员"));
        EXPECT_EQ(dialog.bsSkinEdit3->text(), QStringLiteral("0.95"));
        EXPECT_EQ(dialog.bsSkinEdit4->text(), QStringLiteral("1000"));
        EXPECT_EQ(dialog.bsSkinEdit5->text(), QStringLiteral("4999"));
        dialog.bsSkinEdit2->setText(QStringLiteral("白银会员"));
    });
    // The handler was queued before the double click, which opens the same change dialog as the
    // change button.
    doubleClickRow(m_form->bsSkinDBGrid1, 2);
    EXPECT_EQ(row(QStringLiteral("zkk"), QStringLiteral("ID, zkl, sx, xx"),
                  QStringLiteral("白银会员")),
              QStringLiteral("2|0.95|1000|4999"));
    EXPECT_EQ(logLines().last(), QStringLiteral("修改会员卡：白银会员"));
    // The grid is read again and keeps the changed row current.
    EXPECT_EQ(currentName(m_form->bsSkinDBGrid1), QStringLiteral("白银会员"));
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'\n').toStdString();
}

TEST_F(CardSettingsTest, DeletingAsksFirstAndLogs)
{
    // The level and scheme added here take ID 5, the only rows that can be deleted, since 1 to 4
    // are system rows.
    onDialog(level(QStringLiteral("临时等级"), QStringLiteral("0.8")));
    click(m_form->bsSkinButton5);
    onDialog(scheme(QStringLiteral("临时方式"), 3, QStringLiteral("50"), QStringLiteral("5")));
    click(m_form->bsSkinButton2);

    const struct {
        QTableView *grid;
        QPushButton *remove;
        const char *table;
        const char16_t *log;
    } cases[] = {
        {m_form->bsSkinDBGrid1, m_form->bsSkinButton4, "zkk", u"删除会员卡"},
        {m_form->bsSkinDBGrid9, m_form->bsSkinButton1, "kyhzl", u"删除卡优惠方式"},
    };
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        m_dialogs.clear();
        selectId(c.grid, 5);
        // The first confirmation is answered No: the question is a Yes/No box and the table keeps
        // 5 rows.
        m_dialogs.queueAnswer(vcl::Answer::No);
        click(c.remove);
        EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("确认要删除这条记录吗？")));
        EXPECT_EQ(m_dialogs.shown().last().buttons, vcl::Buttons::YesNo);
        EXPECT_EQ(count(table), 5);

        m_dialogs.queueAnswer(vcl::Answer::Yes);
        click(c.remove);
        // Answered Yes, the table and the grid both drop back to 4 rows and a log line is written.
        EXPECT_EQ(count(table), 4);
        EXPECT_EQ(logLines().last(), QString::fromUtf16(c.log));
        EXPECT_EQ(c.grid->model()->rowCount(), 4);
    }
}

TEST_F(CardSettingsTest, ASaveThatFailsInsideTheTransactionLeavesNeitherRowNorLogLine)
{
    // The log line is written after the row: failing it must take the row back.
    RunStatement(m_module->connClient.database(),
                 QStringLiteral("CREATE TRIGGER refuse_log BEFORE INSERT ON syslog "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // From here every insert into syslog aborts, so adding a scheme, adding a level and changing
    // level 2 each fail after writing their row and must undo it.
    const qint64 logs = count(QStringLiteral("syslog"));
    // The failed save leaves the scheme dialog open.
    onDialog(scheme(QStringLiteral("失败方式"), 1, QStringLiteral("100"), QStringLiteral("110")),
             [](TuFmhysz_add &dialog) { EXPECT_TRUE(dialog.isVisible()); });
    click(m_form->bsSkinButton2);
    onDialog(level(QStringLiteral("失败等级"), QStringLiteral("0.9")));
    click(m_form->bsSkinButton5);
    selectId(m_form->bsSkinDBGrid1, 2);
    onDialog([](TuFmhysz_add &dialog) { dialog.bsSkinEdit3->setText(QStringLiteral("0.5")); });
    click(m_form->bsSkinButton3);
    EXPECT_EQ(m_dialogs.texts(), QStringList({SaveFailed, SaveFailed, SaveFailed}));
    EXPECT_EQ(row(QStringLiteral("kyhzl"), QStringLiteral("ID"), QStringLiteral("失败方式")),
              QStringLiteral("<none>"));
    EXPECT_EQ(row(QStringLiteral("zkk"), QStringLiteral("ID"), QStringLiteral("失败等级")),
              QStringLiteral("<none>"));
    // Level 2 keeps its rate 0.95, so the change was undone too.
    EXPECT_EQ(row(QStringLiteral("zkk"), QStringLiteral("zkl"), QStringLiteral("银卡会员")),
              QStringLiteral("0.95"));
    EXPECT_EQ(count(QStringLiteral("syslog")), logs);
    // No transaction is left open after the three failures.
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

// The dialog alone: its defaults and its checks in their order.
TEST_F(CardSettingsTest, DialogChecksItsBoxesInOrder)
{
    // Built directly, outside the window, with onSave replaced so no save reaches the database.
    TuFmhysz_add schemeDialog(TuFmhysz_add::Mode::Scheme);
    schemeDialog.show();
    EXPECT_EQ(schemeDialog.windowTitle(), QStringLiteral("存储方式设置"));
    const std::pair<QLineEdit *, const char *> defaults[] = {
        {schemeDialog.Edit6, "100"}, {schemeDialog.Edit2, "100"}, {schemeDialog.Edit1, "100"},
        {schemeDialog.Edit4, "10"},  {schemeDialog.Edit3, "100"}, {schemeDialog.Edit5, "10"},
        {schemeDialog.bsSkinEdit3, "1.0"},
    };
    for (const auto &[box, text] : defaults)
        EXPECT_EQ(box->text(), QString::fromLatin1(text)) << box->objectName().toStdString();
    int saves = 0;
    // Counts how many clicks get past the dialog's own checks.
    schemeDialog.onSave = [&saves] {
        ++saves;
        return false;
    };

    // First click: empty name refused; second click: empty description refused; neither reaches
    // onSave.
    click(schemeDialog.btnSave);
    schemeDialog.bsSkinEdit1->setText(QStringLiteral("方式"));
    click(schemeDialog.btnSave);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList({QStringLiteral("优惠名称不能为空!"), QStringLiteral("请输入优惠说明!")}));
    EXPECT_EQ(saves, 0);
    schemeDialog.bsSkinMemo1->setPlainText(QStringLiteral("说明"));
    // An empty credited box does not block the save: it reads 100 afterwards and onSave ran once.
    schemeDialog.Edit2->clear();
    click(schemeDialog.btnSave);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(schemeDialog.Edit2->text(), QStringLiteral("100"));

    // Each kind shows its page; back on the first page a "0" deposit or credit shows 100.
    schemeDialog.Edit6->setText(QStringLiteral("0"));
    schemeDialog.Edit2->setText(QStringLiteral("0"));
    // Choosing count card moves pcKind to page 2 and schemeKind follows the combo.
    schemeDialog.bsSkinComboBox1->setCurrentIndex(2);
    EXPECT_EQ(schemeDialog.pcKind->currentIndex(), 2);
    EXPECT_EQ(schemeDialog.schemeKind(), SchemeKind::CountCard);
    // Back on deposit, both boxes that were set to 0 show 100 again.
    schemeDialog.bsSkinComboBox1->setCurrentIndex(0);
    EXPECT_EQ(schemeDialog.Edit6->text(), QStringLiteral("100"));
    EXPECT_EQ(schemeDialog.Edit2->text(), QStringLiteral("100"));

    m_dialogs.clear();
    TuFmhysz_add levelDialog(TuFmhysz_add::Mode::Level);
    levelDialog.show();
    levelDialog.onSave = [] { return true; };
    // The name is checked before the rate, so with an empty name only the name message appears and
    // the rate 5 is left as typed.
    levelDialog.bsSkinEdit3->setText(QStringLiteral("5"));
    click(levelDialog.btnSave);
    EXPECT_EQ(m_dialogs.texts(), QStringList(QStringLiteral("会员卡名称不能为空!")));
    EXPECT_EQ(levelDialog.bsSkinEdit3->text(), QStringLiteral("5"));
    levelDialog.bsSkinEdit2->setText(QStringLiteral("等级"));
    // On an accepted save an empty rate becomes 1 and empty bounds become 0.
    levelDialog.bsSkinEdit3->clear();
    click(levelDialog.btnSave);
    EXPECT_EQ(levelDialog.result(), QDialog::Accepted);
    EXPECT_EQ(levelDialog.bsSkinEdit3->text(), QStringLiteral("1"));
    EXPECT_EQ(levelDialog.bsSkinEdit4->text(), QStringLiteral("0"));
    EXPECT_EQ(levelDialog.bsSkinEdit5->text(), QStringLiteral("0"));
}

TEST_F(CardSettingsTest, MemberPageOpensTheWindowUnderRightNine)
{
    // This CheckRight passes any right before a session starts and otherwise asks HasRight,
    // showing the refusal text when it is missing.
    Services().CheckRight = [](Right right, const QString &refusal) {
        if (!Session.SessionStarted || HasRight(right))
            return true;
        vcl::MessageBox(refusal);
        return false;
    };
    QWidget window;
    QWidget pageWidget;
    new QVBoxLayout(&pageWidget);
    TMemberPage page(window, pageWidget);
    // With MemberCardSettings off, the button shows the refusal and no modal opens.
    Session.OperatorRights[static_cast<int>(Right::MemberCardSettings)] = false;
    const int modals = m_dialogs.modalCount();
    click(page.bsSkinXFormButton20);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList(QStringLiteral("您没有权限操作会员卡设置，请联系管理。")));
    EXPECT_EQ(m_dialogs.modalCount(), modals);

    Session.OperatorRights[static_cast<int>(Right::MemberCardSettings)] = true;
    int levels = -1;
    // Any modal that is not a ThyszYhsz returns 0 untouched; the settings window reports how many
    // rows its level grid holds.
    m_dialogs.queueModal([&levels](QDialog *form) {
        auto *settings = qobject_cast<ThyszYhsz *>(form);
        if (!settings)
            return 0;
        settings->show();
        levels = settings->bsSkinDBGrid1->model()->rowCount();
        return 0;
    });
    click(page.bsSkinXFormButton20);
    // 4 levels: the window the page opened reads the same preset rows as the fixture's window.
    EXPECT_EQ(levels, 4);
}

TEST_F(CardSettingsTest, WindowAndDialogPictures)
{
    m_form->resize(760, 560);
    // Lets the resize take effect before the grab.
    QApplication::processEvents();
    m_form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/card_settings.png"));
    for (const auto mode : {TuFmhysz_add::Mode::Scheme, TuFmhysz_add::Mode::Level}) {
        TuFmhysz_add dialog(mode);
        dialog.show();
        QApplication::processEvents();
        const bool scheme = mode == TuFmhysz_add::Mode::Scheme;
        // Scheme mode shows only pnlScheme and level mode only pnlLevel.
        EXPECT_EQ(dialog.pnlScheme->isVisible(), scheme);
        EXPECT_EQ(dialog.pnlLevel->isVisible(), !scheme);
        dialog.grab().save(scheme
                               ? QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/card_scheme_dialog.png")
                               : QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/card_level_dialog.png"));
    }
}

} // namespace
