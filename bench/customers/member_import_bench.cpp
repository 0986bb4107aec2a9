// 100,000 members imported into one group from a sheet and from a text file: reading the
// file, converting every row and storing it in slices, as the import wizards do.
#include "bench/support/import_bench.h"
#include "customers/member_import_rows.h"

namespace {

// Each row n of the sheet and of the text file is the same member, so both benchmarks import
// identical data.
constexpr int RowCount = 100000;

struct Fixture : ImportBenchFixture {
    Fixture()
        : ImportBenchFixture(QStringLiteral("会员"), QStringLiteral("姓名,手机号,性别,生日,身份证\r\n"))
    {
        // Sheet row n + 1 holds member n, which leaves row 0 free. The text rows follow the header
        // line given to the base class. For example, n = 5 gives 导入5 with mobile 13000000005.
        for (int n = 0; n < RowCount; ++n) {
            const QString name = QStringLiteral("导入%1").arg(n);
            const double mobile = 13000000000.0 + n;
            book.writeText(n + 1, 0, name);
            book.writeNumber(n + 1, 1, mobile);
            book.writeText(n + 1, 2, QStringLiteral("女"));
            book.writeText(n + 1, 3, QStringLiteral("1990-05-06"));
            book.writeText(n + 1, 4, QStringLiteral("110101198002151234"));
            // The mobile goes through qint64 so the text holds all eleven digits as an integer
            // rather than a double's text.
            text += name + QStringLiteral(",%1,女,1990-05-06,110101198002151234\r\n")
                               .arg(qint64(mobile));
        }
        saveSources(QStringLiteral("members"));
    }

    int import(int rows, const ImportRowAt &rowAt) override
    {
        // Each position of the mapping is a member field and its value is the source column. Here
        // positions 0, 1, 4 and 7 take columns 0 to 3, and the rest stay nullopt.
        MemberImportRun run{MemberImportFields(module.connClient.database()),
                            {0, 1, std::nullopt, std::nullopt, 2, std::nullopt, std::nullopt, 3},
                            {QStringLiteral("1"), QStringLiteral("默认分组")}};
        // Resizing adds nullopt positions up to 17, so only position 17 takes column 4.
        run.mapping.resize(18);
        run.mapping[17] = 4;
        return RunMemberImport(run, module.connClient, 1, rows, rowAt,
                               [](int, const QStringList &) { return true; });
    }

    void removeImported() override
    {
        // The pattern matches every name made above, such as 导入42, so each import starts from the
        // same table.
        module.ExecSql(QStringLiteral("DELETE FROM Custom WHERE khmc LIKE ?"),
                       {QStringLiteral("导入%")});
    }
};

Fixture &fixture()
{
    // The static fixture is built on first use, so the 100,000 rows are made once and shared by
    // both benchmarks.
    static Fixture instance;
    return instance;
}

void ImportFromSheet(benchmark::State &state)
{
    TimeSheetImport(state, fixture(), 5);
}
BENCHMARK(ImportFromSheet)->Unit(benchmark::kMillisecond)->Iterations(2);

void ImportFromText(benchmark::State &state)
{
    TimeTextImport(state, fixture());
}
BENCHMARK(ImportFromText)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return RunImportBenchmarks(argc, argv);
}
