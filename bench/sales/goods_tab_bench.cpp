// The goods tab over 20,000 goods in 200 groups: the tree's clicks, the search, a title
// sort, select all and invert, both exports and the delete of 1,000 selected goods.
#include "bench/data/large_account.h"
#include "bench/support/peak_memory.h"
#include "bench/support/widget_bench_main.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "platform/vcl/scripted_dialogs.h"
#include "sales/goods_tab/TGoodsPage.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Goods are spread evenly over the groups, 100 goods in each.
constexpr int GoodsCount = 20000;
constexpr int GroupCount = 200;

// Clears goods, groups and spkc, then rebuilds them in one transaction. The Tab constructor calls
// it, and so does each delete run, to restore what the last run deleted.
void fillGoods(TdmSMS &module)
{
    QSqlDatabase database = module.connClient.database();
    database.transaction();
    module.ExecSql(QStringLiteral("DELETE FROM spxx"));
    module.ExecSql(QStringLiteral("DELETE FROM spgroup"));
    module.ExecSql(QStringLiteral("DELETE FROM spkc"));
    // Groups 1 to 20 have FatherID 0. A higher group hangs under group / 20 by integer division,
    // so group 45 goes under 2 and group 200 under 10.
    for (int group = 1; group <= GroupCount; ++group)
        InsertRow(database, QStringLiteral("spgroup"),
                  {{QStringLiteral("ID"), group},
                   {QStringLiteral("FatherID"), group > 20 ? group / 20 : 0},
                   {QStringLiteral("groupName"), QStringLiteral("分组%1").arg(group)}});
    for (int n = 0; n < GoodsCount; ++n) {
        // For example, n = 12345 gives 12345 % 200 + 1 = 146.
        const int group = n % GroupCount + 1;
        InsertRow(database, QStringLiteral("spxx"),
                  {{QStringLiteral("pid"), group},
                   {QStringLiteral("lidtext"), QStringLiteral("分组%1").arg(group)},
                   {QStringLiteral("spmc"), QStringLiteral("商品%1").arg(n)},
                   {QStringLiteral("sbh"), QStringLiteral("SP%1").arg(n, 6, 10, QChar(u'0'))},
                   {QStringLiteral("txm"), QStringLiteral("69%1").arg(n, 11, 10, QChar(u'0'))},
                   {QStringLiteral("jm"), QStringLiteral("SP")},
                   {QStringLiteral("dj"), 50000 + n},
                   {QStringLiteral("sl"), n % 50}});
    }
    database.commit();
}

// The account, its goods and the tab on a window of its own, made once.
struct Tab {
    // The globals are set up first: dmSMS, a session with every right, and scripted dialogs
    // answering Yes. The goods come next. The page and its group tree are built last, after the
    // rows they show.
    Tab()
    {
        module.OpenDatabases();
        dmSMS = &module;
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("店长");
        Session.OperatorRights.fill(true);
        vcl::setDialogService(&dialogs);
        dialogs.setDefaultAnswer(vcl::Answer::Yes);
        fillGoods(module);
        // pageWidget gets its own vertical layout and sits in the window's layout.
        auto *pageWidget = new QWidget(&window);
        new QVBoxLayout(pageWidget);
        (new QVBoxLayout(&window))->addWidget(pageWidget);
        page = new TGoodsPage(window, *pageWidget);
        page->LoadGoodsGroupTree();
        window.resize(1200, 700);
        window.show();
    }

    // Makes the node current, then calls the page's click handler directly, just as a user's click
    // would do both.
    void clickNode(QTreeWidgetItem *node)
    {
        page->pmspType->setCurrentItem(node);
        page->pmspTypeClick();
    }

    // Members are destroyed in reverse order. The temporary folder of exports and the window go
    // first, and the account goes last.
    LargeAccount account;
    TdmSMS module;
    vcl::ScriptedDialogs dialogs;
    QWidget window;
    TGoodsPage *page = nullptr;
    QTemporaryDir files;
};

// Made at the first use and gone before the application.
std::unique_ptr<Tab> g_tab;

// Built by the first benchmark that asks for it. A filtered run that skips every benchmark never
// builds it.
Tab &tab()
{
    if (!g_tab)
        g_tab = std::make_unique<Tab>();
    return *g_tab;
}

void RootClick(benchmark::State &state)
{
    Tab &t = tab();
    for (auto _ : state)
        t.clickNode(t.page->pmspType->topLevelItem(0));
    // Reports the query's row count after the last click.
    state.counters["rows"] = t.module.spADOQuery.recordCount();
}
BENCHMARK(RootClick)->Unit(benchmark::kMillisecond);

void GroupClick(benchmark::State &state)
{
    Tab &t = tab();
    // The first child of the first top-level node, taken from the tree that LoadGoodsGroupTree
    // loaded.
    QTreeWidgetItem *group = t.page->pmspType->topLevelItem(0)->child(0);
    for (auto _ : state)
        t.clickNode(group);
    state.counters["rows"] = t.module.spADOQuery.recordCount();
}
BENCHMARK(GroupClick)->Unit(benchmark::kMillisecond);

// Texts: a part of many names, one price's text, nothing found.
void Search(benchmark::State &state)
{
    Tab &t = tab();
    const QString texts[] = {QStringLiteral("商品19"), QStringLiteral("6.2345"),
                             QStringLiteral("无此商品")};
    for (auto _ : state) {
        // Sets the edit's text and presses the search button's handler, as typing and clicking
        // would.
        t.page->bsSkinEdit6->setText(texts[state.range(0)]);
        t.page->bsSkinButton47Click();
    }
    state.counters["found"] = t.module.spADOQuery.recordCount();
    // Peak resident memory of the whole process so far, not just of this benchmark.
    state.counters["peak_MiB"] = PeakResidentMebibytes();
}
BENCHMARK(Search)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void TitleSortAllGoods(benchmark::State &state)
{
    Tab &t = tab();
    // An untimed root click first, so the grid holds every goods before the timed title clicks on
    // column 3.
    t.clickNode(t.page->pmspType->topLevelItem(0));
    for (auto _ : state)
        t.page->bsSkinDBGrid3TitleClick(3);
}
BENCHMARK(TitleSortAllGoods)->Unit(benchmark::kMillisecond);

void SelectAllAndInvert(benchmark::State &state)
{
    Tab &t = tab();
    t.clickNode(t.page->pmspType->topLevelItem(0));
    for (auto _ : state) {
        t.page->bsSkinButton50Click();
        t.page->bsSkinButton51Click();
    }
}
BENCHMARK(SelectAllAndInvert)->Unit(benchmark::kMillisecond);

void ExportToExcel(benchmark::State &state)
{
    Tab &t = tab();
    t.clickNode(t.page->pmspType->topLevelItem(0));
    for (auto _ : state) {
        // A file name is queued before every export, so the scripted save dialog has an answer
        // each time. Every run writes to the same path in the temporary folder.
        t.dialogs.queueFileName(t.files.filePath(QStringLiteral("stock.xlsx")));
        t.page->N71Click();
    }
}
BENCHMARK(ExportToExcel)->Unit(benchmark::kMillisecond);

void ExportToText(benchmark::State &state)
{
    Tab &t = tab();
    t.clickNode(t.page->pmspType->topLevelItem(0));
    for (auto _ : state) {
        // This name has no extension.
        t.dialogs.queueFileName(t.files.filePath(QStringLiteral("stock")));
        t.page->N72Click();
    }
}
BENCHMARK(ExportToText)->Unit(benchmark::kMillisecond);

// 1,000 selected goods deleted with their movements; the goods are put back untimed.
void DeleteThousandSelected(benchmark::State &state)
{
    Tab &t = tab();
    for (auto _ : state) {
        // Restoring the goods, the root click and the selection are all left out of the timing.
        state.PauseTiming();
        fillGoods(t.module);
        t.clickNode(t.page->pmspType->topLevelItem(0));
        QTableView *grid = t.page->bsSkinDBGrid3;
        // The model fetches rows lazily. Fetching all of them makes sure row 999 exists before
        // selecting.
        while (grid->model()->canFetchMore(QModelIndex()))
            grid->model()->fetchMore(QModelIndex());
        // Selects whole rows 0 to 999, which is 1,000 goods.
        grid->selectionModel()->select(
            QItemSelection(grid->model()->index(0, 0), grid->model()->index(999, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        state.ResumeTiming();
        t.page->bsSkinButton45Click();
    }
    // Rows left in the query after the last delete.
    state.counters["left"] = t.module.spADOQuery.recordCount();
}
// Fixed at three iterations, because each one first rebuilds 20,000 goods untimed.
BENCHMARK(DeleteThousandSelected)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Teardown runs while the QApplication still exists. The dialog service is cleared only if a Tab
// was made. The Tab's widgets are destroyed, then dmSMS is reset so it does not point to the
// destroyed module.
int main(int argc, char **argv)
{
    return RunWidgetBenchmarks(argc, argv, [] {
        if (g_tab)
            vcl::setDialogService(nullptr);
        g_tab.reset();
        dmSMS = nullptr;
    });
}
