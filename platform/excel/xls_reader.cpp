#include "platform/excel/reader_process.h"
#include "platform/excel/workbook_reader_parts.h"
#include "platform/excel/xls_reader_protocol.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

// A legacy .xls is read by a program of its own (xls_reader_main.cpp): the .xls library
// crashes or runs away on some damaged files, and there that takes only the reader program
// with it. Whatever it writes is checked here before a cell is made of it.
namespace excel {
namespace {

using namespace std::chrono_literals;

// More than the texts of the largest sheet an .xls holds; the reader is stopped beyond it.
constexpr qsizetype OutputLimit = qsizetype{256} << 20;
// The reader's processor time is limited to 5 s; this covers a busy machine too.
constexpr std::chrono::milliseconds ReaderTimeout = 20s;
constexpr qsizetype SheetNameLimit = 1024;

QString ReaderProgram()
{
    const QString name = QStringLiteral("telvoro-xls-reader");
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QCoreApplication::applicationDirPath() + u'/' + name);
        if (beside.isExecutable())
            return beside.filePath();
    }
#ifdef TELVORO_XLS_READER_BUILD_PATH
    // Test programs and the program run from the build tree find it where it was built.
    const QFileInfo built(QStringLiteral(TELVORO_XLS_READER_BUILD_PATH));
    if (built.isExecutable())
        return built.filePath();
#endif
    return QString();
}

// The reader's output, taken apart with every count checked against what is left.
class Output {
public:
    explicit Output(const QByteArray &bytes) : m_bytes(bytes) {}

    bool startsWithMagic()
    {
        return take(ReaderMagicSize)
               && std::memcmp(m_bytes.constData(), xls::ReaderMagic, ReaderMagicSize) == 0;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }
    std::optional<char> tag()
    {
        const qsizetype at = m_at;
        return take(1) ? std::optional(m_bytes[at]) : std::nullopt;
    }
    template <typename Value> std::optional<Value> value()
    {
        Value value{};
        const qsizetype at = m_at;
        if (!take(sizeof value))
            return std::nullopt;
        std::memcpy(&value, m_bytes.constData() + at, sizeof value);
        return value;
    }
    std::optional<QString> text(std::uint32_t limit)
    {
        const std::optional<std::uint32_t> size = value<std::uint32_t>();
        const qsizetype at = m_at;
        if (!size || *size > limit || !take(*size))
            return std::nullopt;
        return QString::fromUtf8(m_bytes.constData() + at, *size);
    }

private:
    static constexpr qsizetype ReaderMagicSize = xls::ReaderMagicSize;

    bool take(qsizetype count)
    {
        if (count > m_bytes.size() - m_at)
            return false;
        m_at += count;
        return true;
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

struct Names {
    QStringList names;
    bool encrypted = false;
};

std::optional<Names> ReadNames(const QByteArray &bytes)
{
    Output output(bytes);
    if (!output.startsWithMagic())
        return std::nullopt;
    Names names;
    for (;;) {
        const std::optional<char> tag = output.tag();
        if (tag == 'E')
            return output.atEnd() ? std::optional(names) : std::nullopt;
        if (tag == 'P') {
            names.encrypted = true;
        } else if (tag == 'S') {
            const std::optional<QString> name = output.text(SheetNameLimit);
            if (!name || names.names.size() > 0xFFFF)
                return std::nullopt;
            names.names.append(*name);
        } else {
            return std::nullopt;
        }
    }
}

std::optional<QString> CellValueText(char tag, Output &output)
{
    switch (tag) {
    case 'i':
        if (const auto value = output.value<std::int32_t>())
            return QString::number(*value);
        break;
    case 'd':
        if (const auto value = output.value<double>())
            return NumberText(*value);
        break;
    case 'D':
        if (const auto value = output.value<double>())
            return CellText(u"n", QString::number(*value, 'g', 17), true, {});
        break;
    case 'b':
        if (const auto value = output.value<unsigned char>())
            return CellText(u"b", *value ? QStringLiteral("1") : QStringLiteral("0"), false, {});
        break;
    case 't':
        return output.text(xls::ReaderTextLimit);
    }
    return std::nullopt;
}

std::optional<SheetCells> ReadCells(const QByteArray &bytes)
{
    Output output(bytes);
    if (!output.startsWithMagic())
        return std::nullopt;
    SheetCells cells;
    for (;;) {
        const std::optional<char> tag = output.tag();
        if (tag == 'E')
            return output.atEnd() ? std::optional(std::move(cells)) : std::nullopt;
        const std::optional<std::uint32_t> row = output.value<std::uint32_t>();
        const std::optional<std::uint32_t> column = output.value<std::uint32_t>();
        if (!tag || !row || !column || *row >= xls::ReaderRowLimit
            || *column >= xls::ReaderColumnLimit)
            return std::nullopt;
        const std::optional<QString> text = CellValueText(*tag, output);
        if (!text)
            return std::nullopt;
        if (!text->isEmpty())
            cells.setText(static_cast<int>(*row), static_cast<int>(*column), *text);
    }
}

std::optional<QByteArray> RunReader(const QStringList &arguments)
{
    const QString program = ReaderProgram();
    if (program.isEmpty())
        return std::nullopt;
    return RunReaderProcess(program, arguments, OutputLimit, ReaderTimeout);
}

class XlsReader final : public WorkbookReader {
public:
    XlsReader(QString fileName, QStringList names)
        : m_fileName(std::move(fileName)), m_names(std::move(names))
    {
    }

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, QString *error) override
    {
        std::optional<SheetCells> cells;
        if (index >= 0 && index < m_names.size()) {
            if (const std::optional<QByteArray> output =
                    RunReader({m_fileName, QString::number(index)}))
                cells = ReadCells(*output);
        }
        if (!cells && error)
            *error = DamagedWorkbookText(m_fileName);
        return cells;
    }

private:
    QString m_fileName;
    QStringList m_names;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error)
{
    if (ReaderProgram().isEmpty()) {
        if (error)
            *error = QStringLiteral("缺少Excel读取程序telvoro-xls-reader，无法读取：%1")
                         .arg(QFileInfo(fileName).fileName());
        return nullptr;
    }
    const std::optional<QByteArray> output = RunReader({fileName});
    const std::optional<Names> names = output ? ReadNames(*output) : std::nullopt;
    if (!names) {
        if (error)
            *error = DamagedWorkbookText(fileName);
        return nullptr;
    }
    if (names->encrypted) {
        if (error)
            *error = QStringLiteral("Excel文件有密码保护，无法读取：%1")
                         .arg(QFileInfo(fileName).fileName());
        return nullptr;
    }
    return std::make_unique<XlsReader>(fileName, names->names);
}

} // namespace excel
