// 100,000 goods imported into one group beside 20,000 goods, from a text file and from an
// .xlsx sheet: reading the file, then the wizards' destination storing a slice of rows per turn
// of the event loop, each row with its stock movement, each slice committed before the turn.
#include "bench/support/import_bench.h"
#include "core/session.h"
#include "data/sql_statement.h"
#include "sales/goods_import/goods_import_destination.h"

#include <QEventLoop>

namespace {

constexpr int RowCount = 100000;
constexpr int ExistingGoods = 20000;

// The constructor points dmSMS at the module and sets the login operator. It inserts the 20,000
// existing goods in one transaction, then writes the same 100,000 rows both to the sheet, at rows
// 1 to 100,000, and to the text, before saving both sources.
struct Fixture : ImportBenchFixture {
    Fixture()
        : ImportBenchFixture(QStringLiteral("商品"), QStringLiteral("名称,编号,条码,单价,数量\r\n"))
    {
        dmSMS = &module;
        Session.LoginOperatorName = QStringLiteral("店长");
        QSqlDatabase database = module.connClient.database();
        database.transaction();
        for (int n = 0; n < ExistingGoods; ++n)
            InsertRow(database, QStringLiteral("spxx"),
                      {{QStringLiteral("pid"), 1},
                       {QStringLiteral("spmc"), QStringLiteral("商品%1").arg(n)},
                       {QStringLiteral("sbh"), QStringLiteral("SP%1").arg(n)},
                       {QStringLiteral("txm"), QStringLiteral("69%1").arg(n)},
                       {QStringLiteral("sl"), 10}});
        database.commit();
        for (int n = 0; n < RowCount; ++n) {
            const QString name = QStringLiteral("导入%1").arg(n);
            const QString number = QStringLiteral("DR%1").arg(n);
            book.writeText(n + 1, 0, name);
            book.writeText(n + 1, 1, number);
            // The barcode 6,900,000,000,000 + n exceeds the 32-bit range. It goes into the sheet
            // as a double and into the text as a long long.
            book.writeNumber(n + 1, 2, 6900000000000.0 + n);
            book.writeText(n + 1, 3, QStringLiteral("12.5"));
            book.writeNumber(n + 1, 4, n % 20);
            text += QStringLiteral("%1,%2,%3,12.5,%4\r\n")
                        .arg(name, number)
                        .arg(6900000000000LL + n)
                        .arg(n % 20);
        }
        saveSources(QStringLiteral("goods"));
    }

    // Runs the import through the event loop; returns the goods stored.
    int import(int rows, const ImportRowAt &rowAt) override
    {
        ImportRun run;
        // The ten entries are target fields. The source columns name, number and barcode feed the
        // first three, price the sixth and quantity the tenth; the rest are left unmapped.
        run.mapping = {0, 1, 2, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt,
                       std::nullopt, 4};
        run.target = ImportTarget{QStringLiteral("1"), QStringLiteral("导入分组")};
        // Data rows were written at n + 1, so 1 to rows covers every imported row.
        run.first = 1;
        run.last = rows;
        run.rowAt = rowAt;
        int stored = 0;
        // Each report overwrites the count, so after the loop ends stored holds the last one
        // reported.
        run.report = [&](int count, const QStringList &) { stored = count; };
        run.stopped = [] { return false; };
        QEventLoop loop;
        // The destination stores its slices on turns of the event loop, so the loop must run until
        // finished quits it.
        run.finished = [&] { loop.quit(); };
        GoodsImportDestination destination;
        destination.start(std::move(run));
        loop.exec();
        return stored;
    }

    // Only goods in group 1 with the imported group's text are deleted, leaving the 20,000
    // existing goods in place. Every spkc row is deleted, not only the imported ones.
    void removeImported() override
    {
        module.ExecSql(QStringLiteral("DELETE FROM spxx WHERE pid = 1 AND lidtext = ?"),
                       {QStringLiteral("导入分组")});
        module.ExecSql(QStringLiteral("DELETE FROM spkc"));
    }
};

Fixture &fixture()
{
    // A single static fixture, built on first use, serves both import benchmarks, so the data and
    // source files are prepared once.
    static Fixture instance;
    return instance;
}

void ImportGoodsFromSheet(benchmark::State &state)
{
    TimeSheetImport(state, fixture(), 5);
}
BENCHMARK(ImportGoodsFromSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

void ImportGoodsFromText(benchmark::State &state)
{
    TimeTextImport(state, fixture());
}
BENCHMARK(ImportGoodsFromText)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunImportBenchmarks(argc, argv);
}
