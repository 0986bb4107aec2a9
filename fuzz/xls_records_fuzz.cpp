// Our own reading of .xls files: the compound file's workbook stream and its records, on any
// bytes; it may refuse them, never read past them.
#include "platform/excel/xls_older_records.h"
#include "platform/excel/xls_records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Takes every cell and every shared text a sheet shows, as the reader program does.
class Cells final : public excel::xls::CellVisitor {
public:
    explicit Cells(const excel::xls::Workbook *workbook) : m_workbook(workbook) {}

    void number(std::uint16_t, std::uint16_t, double) override {}
    void date(std::uint16_t, std::uint16_t, double) override {}
    void sharedText(std::uint16_t, std::uint16_t, std::uint32_t index) override
    {
        std::string text;
        if (m_workbook)
            m_workbook->sharedText(index, text);
    }
    void text(std::uint16_t, std::uint16_t, std::string_view) override {}
    void boolean(std::uint16_t, std::uint16_t, bool) override {}

private:
    const excel::xls::Workbook *m_workbook;
};

// The workbooks older than Excel 97, with texts in their code pages.
void ReadOlderRecords(std::string_view stream)
{
    static const excel::xls::CodePages codePages;
    const std::optional<excel::xls::OlderWorkbook> workbook =
        excel::xls::OlderWorkbook::Open(stream, codePages);
    if (!workbook || !workbook->sheetsStartWhereTheySay())
        return;
    Cells cells(nullptr);
    for (std::size_t sheet = 0; sheet < workbook->sheetNames().size(); ++sheet)
        workbook->readCells(sheet, cells);
}

void ReadRecords(std::string_view stream)
{
    ReadOlderRecords(stream);
    excel::xls::ReadWorksheets(stream);
    const std::optional<excel::xls::Workbook> workbook = excel::xls::Workbook::Open(stream);
    if (!workbook || !workbook->sheetsStartWhereTheySay())
        return;
    Cells cells(&*workbook);
    for (std::size_t sheet = 0; sheet < workbook->sheetNames().size(); ++sheet)
        workbook->readCells(sheet, cells);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    if (const std::optional<std::string> stream = excel::xls::WorkbookStream(file))
        ReadRecords(*stream);
    // The records alone, as if the stream were the file.
    ReadRecords(file);
    return 0;
}
