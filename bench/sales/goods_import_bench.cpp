// 100,000 goods imported into one group beside 20,000 goods, from a text file and from an
// .xlsx sheet: reading the file, then the wizards' destination storing one row per turn of the
// event loop, each with its stock movement in a transaction of its own.
#include "bench/data/large_account.h"
#include "core/gbk_text.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_workbook.h"
#include "sales/goods_import/goods_import_destination.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;
constexpr int ExistingGoods = 20000;

struct Fixture {
    LargeAccount account;
    TdmSMS module;
    QTemporaryDir folder;
    QString sheetPath;
    QString textPath;

    Fixture()
    {
        module.OpenDatabases();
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
        excel::XlsxWorkbook book;
        book.addWorksheet(QStringLiteral("商品"));
        QString text = QStringLiteral("名称,编号,条码,单价,数量\r\n");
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
        sheetPath = folder.filePath(QStringLiteral("goods.xlsx"));
        textPath = folder.filePath(QStringLiteral("goods.txt"));
        book.save(sheetPath);
        QFile file(textPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(*EncodeGbk(text));
    }

    // Runs the import through the event loop; returns the goods stored.
    int import(int rows, std::function<ImportSourceRow(int)> rowAt)
    {
        ImportRun run;
        run.mapping = {0, 1, 2, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt,
                       std::nullopt, 4};
        run.target = ImportTarget{QStringLiteral("1"), QStringLiteral("导入分组")};
        run.first = 1;
        run.last = rows;
        run.rowAt = std::move(rowAt);
        int stored = 0;
        run.report = [&](int count, const QStringList &) { stored = count; };
        run.stopped = [] { return false; };
        QEventLoop loop;
        run.finished = [&] { loop.quit(); };
        GoodsImportDestination destination;
        destination.start(std::move(run));
        loop.exec();
        return stored;
    }

    void removeImported()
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
    Fixture &f = fixture();
    int stored = 0;
    for (auto _ : state) {
        QString error;
        const auto workbook = excel::OpenWorkbook(f.sheetPath, &error);
        const std::optional<excel::SheetCells> cells = workbook->readSheet(0, &error);
        stored = f.import(cells->rowCount(), [&](int row) {
            ImportSourceRow fields;
            for (int column = 0; column < 5; ++column)
                fields.append(cells->text(row, column));
            return fields;
        });
        state.PauseTiming();
        f.removeImported();
        state.ResumeTiming();
    }
    state.counters["rows"] = stored;
}
BENCHMARK(ImportGoodsFromSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

void ImportGoodsFromText(benchmark::State &state)
{
    Fixture &f = fixture();
    int stored = 0;
    for (auto _ : state) {
        QFile file(f.textPath);
        if (!file.open(QIODevice::ReadOnly))
            break;
        QString text = DecodeTextFile(file.readAll());
        text.remove(u'\r');
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        stored = f.import(static_cast<int>(lines.size()), [&](int row) {
            return lines[row].split(u',', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        });
        state.PauseTiming();
        f.removeImported();
        state.ResumeTiming();
    }
    state.counters["rows"] = stored;
}
BENCHMARK(ImportGoodsFromText)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
