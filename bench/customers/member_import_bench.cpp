// 100,000 members imported into one group from a sheet and from a text file: reading the
// file, converting every row and storing it in slices, as the import wizards do.
#include "bench/data/large_account.h"
#include "core/gbk_text.h"
#include "customers/member_import_rows.h"
#include "data/TdmSMS.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;

struct Fixture {
    LargeAccount account;
    TdmSMS module;
    QTemporaryDir folder;
    QString sheetPath;
    QString textPath;

    Fixture()
    {
        module.OpenDatabases();
        excel::XlsxWorkbook book;
        book.addWorksheet(QStringLiteral("会员"));
        QByteArray text = "姓名,手机号,性别,生日,身份证\r\n";
        for (int n = 0; n < RowCount; ++n) {
            const QString name = QStringLiteral("导入%1").arg(n);
            const double mobile = 13000000000.0 + n;
            book.writeText(n + 1, 0, name);
            book.writeNumber(n + 1, 1, mobile);
            book.writeText(n + 1, 2, QStringLiteral("女"));
            book.writeText(n + 1, 3, QStringLiteral("1990-05-06"));
            book.writeText(n + 1, 4, QStringLiteral("110101198002151234"));
            text += (name + QStringLiteral(",%1,女,1990-05-06,110101198002151234\r\n")
                                .arg(qint64(mobile)))
                        .toUtf8();
        }
        sheetPath = folder.filePath(QStringLiteral("members.xlsx"));
        textPath = folder.filePath(QStringLiteral("members.txt"));
        book.save(sheetPath);
        QFile file(textPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(*EncodeGbk(QString::fromUtf8(text)));
    }

    int import(int rows, const std::function<ImportSourceRow(int)> &rowAt)
    {
        MemberImportRun run{MemberImportFields(module.connClient.database()),
                            {0, 1, std::nullopt, std::nullopt, 2, std::nullopt, std::nullopt, 3},
                            {QStringLiteral("1"), QStringLiteral("默认分组")}};
        run.mapping.resize(18);
        run.mapping[17] = 4;
        return RunMemberImport(run, module.connClient, 1, rows, rowAt,
                               [](int, const QStringList &) { return true; });
    }

    void removeImported()
    {
        module.ExecSql(QStringLiteral("DELETE FROM Custom WHERE khmc LIKE ?"),
                       {QStringLiteral("导入%")});
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void ImportFromSheet(benchmark::State &state)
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
BENCHMARK(ImportFromSheet)->Unit(benchmark::kMillisecond)->Iterations(2);

void ImportFromText(benchmark::State &state)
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
BENCHMARK(ImportFromText)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
