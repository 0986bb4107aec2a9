// The duplicate filter on a long list until the list is final, and a long sheet import.
#include "core/main_window_state.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/number_lists/number_list_imports.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_workbook.h"
#include "platform/vcl/scripted_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int ListSize = 100000;
constexpr int Repeats = 30000;

// 70,000 different numbers, then 30,000 repeats of some of them spread through the list.
QStringList NumbersWithRepeats()
{
    // Numbers are 139 plus eight zero-padded digits, such as 13900000007 for index 7.
    QStringList numbers;
    numbers.reserve(ListSize);
    for (int index = 0; index < ListSize - Repeats; ++index)
        numbers.append(QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0')));
    // Each copy is taken from the list as it stands after earlier inserts, so a repeat may copy a
    // copy. Every value is still one of the 70,000, and the list grows to exactly 100,000. Index
    // 29,999 inserts at 89,998, which is still within the list.
    for (int index = 0; index < Repeats; ++index)
        numbers.insert(index * 3 + 1, numbers.at(index * 2));
    return numbers;
}

void BM_DuplicateFilterUntilListFinal(benchmark::State &state)
{
    // Scripted dialogs answer any dialog without a user. The service is reset to nullptr at the
    // end because it points at this local.
    vcl::ScriptedDialogs dialogs;
    vcl::setDialogService(&dialogs);
    const QStringList numbers = NumbersWithRepeats();
    QWidget page;
    auto *list = new QListWidget(&page);
    auto *count = new QLabel(&page);
    NumberListControls controls;
    controls.list = list;
    controls.countPanel = count;
    NumberListCommands commands(controls, &page);
    for (auto _ : state) {
        // Refilling the list is not timed, so each iteration filters the same 100,000 numbers.
        state.PauseTiming();
        list->clear();
        list->addItems(numbers);
        state.ResumeTiming();
        commands.FilterDuplicateClick();
        // The click can return before filtering ends. Events are processed until the busy flag
        // drops, and WaitForMoreEvents blocks instead of spinning.
        while (MainWindowState.FilterDuplicateBusy)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Only the 70,000 distinct numbers should remain.
        if (list->count() != ListSize - Repeats)
            state.SkipWithError("wrong count");
    }
    vcl::setDialogService(nullptr);
}
BENCHMARK(BM_DuplicateFilterUntilListFinal)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SheetImport(benchmark::State &state)
{
    // The 100,000-row workbook is written once before the loop, so only opening, reading and
    // filling the list are timed.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("numbers.xlsx"));
    excel::XlsxWorkbook workbook;
    workbook.addWorksheet(QStringLiteral("号码"));
    workbook.writeText(0, 0, QStringLiteral("手机号码"));
    for (int row = 1; row <= ListSize; ++row)
        workbook.writeNumber(row, 0, 13900000000.0 + row);
    workbook.save(fileName);
    QListWidget list;
    for (auto _ : state) {
        list.clear();
        QString error;
        const auto reader = excel::OpenWorkbook(fileName, &error);
        const std::optional<excel::SheetCells> cells = reader->readSheet(0, &error);
        list.addItems(ColumnNumbers(*cells, 0, 1));
        // The check expects exactly the data rows, so the header cell in row 0 must not be
        // counted.
        if (list.count() != ListSize)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_SheetImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen lets the widgets run without a display. This main sets it unconditionally.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
