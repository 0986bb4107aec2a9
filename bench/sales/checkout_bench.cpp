// One sale of five lines booked whole among 100,000 members and 20,000 goods.
#include "bench/data/large_account.h"
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/checkout_transaction.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int GoodsCount = 20000;
constexpr int LineCount = 5;

// On the first call the static account is built first, then the module; the module's databases are
// opened and the goods inserted only while its client connection is not yet connected, so every
// later call, and every run of the benchmark, reuses the same filled database.
TdmSMS &openModule()
{
    static LargeAccount account;
    static TdmSMS module;
    if (!module.connClient.connected()) {
        module.OpenDatabases();
        QSqlDatabase database = module.connClient.database();
        // All 20,000 goods are inserted inside one transaction, committed together below.
        database.transaction();
        for (int n = 0; n < GoodsCount; ++n)
            InsertRow(database, QStringLiteral("spxx"),
                      {{QStringLiteral("pid"), 1},
                       {QStringLiteral("spmc"), QStringLiteral("商品%1").arg(n)},
                       {QStringLiteral("dj"), MoneyValue(Money::fromWhole(5))},
                       {QStringLiteral("sl"), 100000000}});
        database.commit();
    }
    return module;
}

CheckoutSale fiveLineSale(int number)
{
    CheckoutSale sale;
    // A member in the middle of the table, with a balance to pay from.
    sale.member = {QStringLiteral("50400"), QStringLiteral("50400"), QStringLiteral("会员50399"),
                   QStringLiteral("13050399")};
    // The lines' first fields are 1000 + line × 3777, that is 1000, 4777, 8554, 12331 and 16108,
    // all below the 20,000 goods inserted.
    for (int line = 0; line < LineCount; ++line) {
        sale.lines.push_back({QString::number(1000 + line * 3777), QStringLiteral("商品"),
                              Money::fromWhole(5), Money::fromWhole(2), Money::fromWhole(10),
                              QStringLiteral("1"), Money(), QString()});
    }
    sale.employees = {{QStringLiteral("1"), QStringLiteral("员工1"), QStringLiteral("0.1"),
                       QString()},
                      {QStringLiteral("2"), QStringLiteral("员工2"), QStringLiteral("0.1"),
                       QString()}};
    // The second and third amounts add up to the first: 0.01 + 49.99 = 50.
    sale.payment = {PaymentKind::Combination, QStringLiteral("50"), QStringLiteral("0.01"),
                    QStringLiteral("49.99"), QStringLiteral("0")};
    // Each sale gets its own bill number from the counter passed in, XF1, XF2 and so on.
    sale.billNumber = QStringLiteral("XF%1").arg(number);
    sale.billDate = QDate(2026, 12, 12);
    sale.operatorName = QStringLiteral("店长");
    return sale;
}

void CheckoutFiveLines(benchmark::State &state)
{
    TdmSMS &module = openModule();
    // The points-upgrade switch is set on the shared window state before any sale runs, so every
    // sale is booked with it on.
    MainWindowState.AutoUpgradeByPoints = true;
    // The counter is static, so it keeps counting across repeated runs of the benchmark and a bill
    // number is not reused within the process.
    static int number = 0;
    for (auto _ : state) {
        if (!RunCheckout(module, fiveLineSale(++number)).committed())
            state.SkipWithError("the sale did not commit");
    }
}
BENCHMARK(CheckoutFiveLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object exists before any benchmark runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
