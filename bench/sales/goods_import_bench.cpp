// 100,000 goods imported into one group beside 20,000 goods, from a text file and from an
// .xlsx sheet: reading the file, converting each row and storing it with its stock movement
// in a transaction of its own, as the goods import wizards do row by row.
#include "bench/support/import_bench.h"
#include "data/sql_statement.h"
#include "sales/goods_import/goods_import_rows.h"

namespace {

constexpr int RowCount = 100000;
constexpr int ExistingGoods = 20000;

struct Fixture : ImportBenchFixture {
    Fixture()
        : ImportBenchFixture(QStringLiteral("商品"), QStringLiteral("名称,编号,条码,单价,数量\r\n"))
    {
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

    int import(int rows, const ImportRowAt &rowAt) override
    {
        const std::vector<std::optional<int>> mapping = {
            0, 1, 2, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt, 4};
        const ImportTarget target{QStringLiteral("1"), QStringLiteral("导入分组")};
        int stored = 0;
        for (int row = 1; row < rows; ++row) {
            const GoodsImportRow goods = ConvertGoodsImportRow(mapping, rowAt(row), target);
            if (goods.columns
                && StoreImportedGoods(module, goods, QStringLiteral("店长"))
                       == GoodsImportResult::Stored)
                ++stored;
        }
        return stored;
    }

    void removeImported() override
    {
        module.ExecSql(QStringLiteral("DELETE FROM spxx WHERE pid = 1 AND lidtext = ?"),
                       {QStringLiteral("导入分组")});
        module.ExecSql(QStringLiteral("DELETE FROM spkc"));
    }
};

Fixture &fixture()
{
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
