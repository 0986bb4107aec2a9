// The picker's goods search and a scan's one-hit addition over 20,000 goods.
#include "bench/data/large_account.h"
#include "data/TdmSMS.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/goods_lines.h"
#include "sales/goods_search.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Every goods row shares pid 1. Goods n gets bar code "69" followed by n padded to 11 digits, so
// goods 12345 has 6900000012345, the code that both benchmarks search for.
constexpr int GoodsCount = 20000;

// Builds the account and module once. The static account is declared first, so it is constructed
// before the module and destroyed after it. The rows are inserted only while the client connection
// is not yet open, so later calls return the already filled module.
TdmSMS &openModule()
{
    static LargeAccount account;
    static TdmSMS module;
    if (!module.connClient.connected()) {
        module.OpenDatabases();
        QSqlDatabase database = module.connClient.database();
        // A single transaction wraps all 20,000 inserts, which are committed together.
        database.transaction();
        for (int n = 0; n < GoodsCount; ++n)
            InsertRow(database, QStringLiteral("spxx"),
                      {{QStringLiteral("pid"), 1},
                       {QStringLiteral("spmc"), QStringLiteral("商品%1").arg(n)},
                       {QStringLiteral("sbh"), QStringLiteral("SP%1").arg(n, 6, 10, QChar(u'0'))},
                       {QStringLiteral("txm"), QStringLiteral("69%1").arg(n, 11, 10, QChar(u'0'))},
                       {QStringLiteral("jm"), QStringLiteral("SP")},
                       {QStringLiteral("dj"), MoneyValue(Money::fromWhole(5))},
                       {QStringLiteral("sl"), 1000000}});
        database.commit();
    }
    return module;
}

// Texts: a part of many names, one bar code, nothing found.
void PickerSearch(benchmark::State &state)
{
    TdmSMS &module = openModule();
    const QString texts[] = {QStringLiteral("商品19"), QStringLiteral("6900000012345"),
                             QStringLiteral("无此商品")};
    // DenseRange(0, 2) runs this once for each of the three texts, indexed by range(0).
    const QString text = texts[state.range(0)];
    int found = 0;
    for (auto _ : state)
        found = SearchGoods(module.spADOQuery, text);
    // This counter holds the count from the last timed search.
    state.counters["found"] = found;
}
BENCHMARK(PickerSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A scanned bar code: the search finds one goods and it is merged into its sale line.
void ScanOneGoods(benchmark::State &state)
{
    TdmSMS &module = openModule();
    // Empties tempxf before timing, so the first scan starts from no sale lines and later ones add
    // to the line that scan made.
    module.ExecSql(QStringLiteral("DELETE FROM tempxf"));
    for (auto _ : state) {
        SearchGoods(module.spADOQuery, QStringLiteral("6900000012345"));
        // Takes the first row of the search just run, so it relies on the bar code having been
        // found.
        AddScannedGoods(module, module.spADOQuery.record(0), false);
    }
}
BENCHMARK(ScanOneGoods)->Unit(benchmark::kMillisecond);

} // namespace

// The QCoreApplication is made before the benchmarks run and lasts until they end.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
