/*
 * Drives the stock-taking window opened from the goods tab as a user would, then checks the
 * database it leaves behind. The fixture adds six goods, five of them in groups. runStockTaking
 * opens the window through the tab's button and lets a queued handler show it and run the test's
 * steps while it is modal. Steps click tree nodes and type differences through posted mouse and
 * key events. Helpers read spxx and spkc to see what saving or cancelling applied, with typed
 * differences held in spxx.jzkc until the window applies or clears them.
 */
#include "tests/sales/goods_tab_fixture.h"

#include "sales/stock_taking/TFsppd.h"
#include "sales/stock_taking/stock_difference_grid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <functional>

namespace {

// Writes a screenshot of the widget to the test output directory; a failed save fails the test.
void saveImage(QWidget &widget, const char *name)
{
    EXPECT_TRUE(widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/")
                                   + QString::fromLatin1(name)));
}

// "库存盘点" on the goods tab, the window driven by `steps` while it is shown.
class StockTakingTest : public GoodsTabFixture {
protected:
    // Fixes the clock so saved movements carry a known time, then adds goods with stock 10, 5, 0,
    // 7 and 3 across three groups.
    void SetUp() override
    {
        GoodsTabFixture::SetUp();
        m_clock.set(QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)));
        m_cola = addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 10);
        m_sprite = addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("雪碧"), 5);
        m_water = addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("矿泉水"), 0);
        m_orange = addGoods(m_juice, QStringLiteral("果汁"), QStringLiteral("橙汁"), 7);
        m_chips = addGoods(m_snacks, QStringLiteral("零食"), QStringLiteral("薯片"), 3);
        // Outside every group: never counted.
        m_loose = addGoods(0, QString(), QStringLiteral("无组"), 100);
    }

    // The handler takes the place of exec. It shows and activates the dialog itself so real input
    // reaches it, runs the steps and returns the dialog's own result, or Rejected if the dialog is
    // not a TFsppd.
    void runStockTaking(const std::function<void(TFsppd &)> &steps)
    {
        TGoodsPage &page = openPage();
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *form = qobject_cast<TFsppd *>(dialog);
            EXPECT_TRUE(form);
            if (!form)
                return int(QDialog::Rejected);
            form->show();
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            steps(*form);
            return form->result();
        });
        // Opens the window, which must have run exactly one modal dialog.
        click(page.bsSkinButton55);
        EXPECT_EQ(m_dialogs.modalCount(), 1);
    }

    // A click on the form's tree node of that caption, through the event loop.
    static void clickNode(TFsppd &form, const QString &caption)
    {
        // Finds the node anywhere in the tree, not only at the top level.
        const auto found =
            form.pmspType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        QTreeWidget *tree = form.pmspType;
        const QPoint at = tree->visualItemRect(found.first()).center();
        // The click is posted through a zero timer so it is delivered from the event loop like a
        // real click; the wait and processEvents then run it and whatever it triggers.
        QTimer::singleShot(0, tree, [tree, at] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // Clicks the difference cell of the listed goods and types the keys into its editor, each
    // key as (key, character); Enter ends it.
    static void typeDifference(TFsppd &form, int row, const QString &keys)
    {
        // The grid's model is taken to be a StockDifferenceModel, which names the editable column.
        auto *columns = static_cast<StockDifferenceModel *>(form.DBGrid1->model());
        const QModelIndex cell = columns->index(row, columns->differenceColumn());
        QTableView *grid = form.DBGrid1;
        // Scrolling first keeps the cell's rectangle inside the viewport, where the click lands.
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        QTimer::singleShot(0, grid, [grid, at] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
        auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("DifferenceEditor"));
        ASSERT_TRUE(editor && editor->isVisible());
        // A carriage return is appended so every call ends in Enter. Letters are sent with their
        // upper-case code, the form Qt key codes use, while the typed text keeps its own case.
        for (const QChar character : keys + u'\r') {
            const int key =
                character == u'\r' ? int(Qt::Key_Return) : int(character.toUpper().unicode());
            const QString text(character);
            QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, key,
                                                              Qt::NoModifier, text));
            QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyRelease, key,
                                                              Qt::NoModifier, text));
        }
        // The first pass delivers the posted keys.
        QCoreApplication::processEvents();
        // Enter commits through a queued call.
        QCoreApplication::processEvents();
    }

    QSqlQuery run(const QString &sql, const QVariantList &values = {})
    {
        return RunStatement(m_module->connClient.database(), sql, values);
    }
    qint64 stock(qint64 id)
    {
        return scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {id});
    }
    QString difference(qint64 id)
    {
        return text(QStringLiteral("SELECT jzkc FROM spxx WHERE ID = ?"), {id});
    }
    // Every stock count and every movement, to see that nothing changed.
    QString stockState()
    {
        // Stock counts joined by commas in ID order, then a '/', then the number of movement rows;
        // any applied difference or new movement changes the string.
        return text(QStringLiteral("SELECT group_concat(sl, ',') FROM (SELECT sl FROM spxx "
                                   "ORDER BY ID)"))
               + u'/'
               + QString::number(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc")));
    }
    qint64 typedDifferences()
    {
        // A cleared difference is the empty string, so NULL or any text counts as one still typed.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE jzkc IS NULL OR jzkc <> ''"));
    }

    // Ids of the goods added in SetUp.
    qint64 m_cola = 0;
    qint64 m_sprite = 0;
    qint64 m_water = 0;
    qint64 m_orange = 0;
    qint64 m_chips = 0;
    qint64 m_loose = 0;
};

TEST_F(StockTakingTest, TheRootCountsEveryGroupedGoodsAndSavingAppliesEachDifferenceOnce)
{
    // A difference left from before is cleared by the group click.
    run(QStringLiteral("UPDATE spxx SET jzkc = '4' WHERE ID = ?"), {m_loose});
    runStockTaking([&](TFsppd &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("商品盘点"));
        EXPECT_FALSE(form.DBGrid1->isEnabled());
        saveImage(form, "stock_taking.png");
        // The root node lists all five grouped goods but not the ungrouped one, and it clears
        // every difference, including the ungrouped goods' 4. The grid is enabled only after a
        // node is chosen, and the tree is disabled then.
        clickNode(form, QStringLiteral("商品管理"));
        EXPECT_EQ(listedNames(), (QStringList{u"可乐"_qs, u"雪碧"_qs, u"矿泉水"_qs, u"橙汁"_qs,
                                              u"薯片"_qs}));
        EXPECT_EQ(typedDifferences(), 0);
        EXPECT_TRUE(form.DBGrid1->isEnabled());
        EXPECT_FALSE(form.pmspType->isEnabled());

        // Letters and other signs never reach the cell.
        typeDifference(form, 0, QStringLiteral("-a3+ "));
        EXPECT_EQ(difference(m_cola), QStringLiteral("-3"));
        typeDifference(form, 1, QStringLiteral("0"));
        typeDifference(form, 3, QStringLiteral("12"));
        saveImage(form, "stock_taking_typed.png");
        // Saving accepts and closes the window.
        click(form.bsSkinButton1);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'|').toStdString();
    // Each typed difference is added to stock once: 10 - 3 = 7, 5 + 0 = 5, 7 + 12 = 19. Water and
    // chips had nothing typed and stay as they were.
    EXPECT_EQ(stock(m_cola), 7);
    EXPECT_EQ(stock(m_sprite), 5);
    EXPECT_EQ(stock(m_water), 0);
    EXPECT_EQ(stock(m_orange), 19);
    EXPECT_EQ(stock(m_chips), 3);
    // Saving writes one movement row per typed difference, the zero included, in typing order,
    // stamped with the fixed clock time, the operator's name and an empty bz.
    QSqlQuery movements = run(QStringLiteral("SELECT spid, spmc, sl, sptype, czy, bz, sptime "
                                             "FROM spkc ORDER BY ID"));
    QStringList rows;
    while (movements.next()) {
        QStringList row;
        for (int column = 0; column < 7; ++column)
            row << movements.value(column).toString();
        rows << row.join(u'|');
    }
    const QString at = QStringLiteral("2026-03-14 15:09:26");
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("%1|可乐|-3|商品库存盘点|店长||%2").arg(m_cola).arg(at),
                        QStringLiteral("%1|雪碧|0|商品库存盘点|店长||%2").arg(m_sprite).arg(at),
                        QStringLiteral("%1|橙汁|12|商品库存盘点|店长||%2").arg(m_orange).arg(at),
                    }));
    // Saving clears the typed differences again.
    EXPECT_EQ(typedDifferences(), 0);
    // The goods list stays empty until the tab reads it again.
    EXPECT_FALSE(m_module->spADOQuery.active());
    EXPECT_EQ(m_page->bsSkinDBGrid3->model()->rowCount(), 0);
    // Choosing a group reads the goods again and lists its three drinks.
    clickGroup(QStringLiteral("饮料"));
    EXPECT_EQ(m_page->bsSkinDBGrid3->model()->rowCount(), 3);
}

TEST_F(StockTakingTest, ADifferenceThatIsNoWholeNumberOrEmptiesTheStockAppliesNothing)
{
    // Taken before the window opens, to compare against after every refused save.
    const QString before = stockState();
    runStockTaking([&](TFsppd &form) {
        clickNode(form, QStringLiteral("饮料"));
        EXPECT_EQ(listedNames(), (QStringList{u"可乐"_qs, u"雪碧"_qs, u"矿泉水"_qs}));
        // A good difference on another goods is not applied either.
        typeDifference(form, 1, QStringLiteral("2"));
        // Each cola difference the save must refuse, with the start of the message it must give;
        // -11 fails because cola's stock 10 plus -11 is -1.
        const struct {
            const char16_t *typed;
            const char16_t *named;
        } cases[] = {
            {u"1.5", u"商品“可乐”的差异数“1.5”不是整数。"},
            {u"-", u"商品“可乐”的差异数“-”不是整数。"},
            {u"1-2", u"商品“可乐”的差异数“1-2”不是整数。"},
            {u"2..", u"商品“可乐”的差异数“2..”不是整数。"},
            {u"-11", u"商品“可乐”库存数为10，差异数-11会使库存小于0。"},
        };
        for (const auto &example : cases) {
            const QString typed = QString::fromUtf16(example.typed);
            typeDifference(form, 0, typed);
            EXPECT_EQ(difference(m_cola), typed);
            m_dialogs.clear();
            // Exactly one message is shown and the window stays open. Neither cola's bad value nor
            // sprite's valid 2 is applied, so every row is checked before anything is written.
            click(form.bsSkinButton1);
            ASSERT_EQ(m_dialogs.shown().size(), 1) << typed.toStdString();
            EXPECT_TRUE(m_dialogs.lastText().startsWith(QString::fromUtf16(example.named)))
                << m_dialogs.lastText().toStdString();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(stockState(), before);
            // What was typed is kept for a correction.
            EXPECT_EQ(difference(m_cola), typed);
            EXPECT_EQ(difference(m_sprite), QStringLiteral("2"));
        }
        saveImage(form, "stock_taking_refused.png");
        // Cancelling rejects and leaves stock and movements unchanged, yet it still clears the
        // typed differences.
        click(form.bsSkinButton2);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    });
    EXPECT_EQ(stockState(), before);
    EXPECT_EQ(typedDifferences(), 0);
    EXPECT_FALSE(m_module->spADOQuery.active());
}

} // namespace
