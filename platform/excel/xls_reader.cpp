#include "platform/excel/reader_process.h"
#include "platform/excel/workbook_reader_parts.h"
#include "platform/excel/xls_reader_protocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <cstring>

// A legacy .xls is read by a program of its own (xls_reader_main.cpp): should a damaged file
// crash the reading or make it run away, that takes only the reader program with it.
// Whatever it writes is checked here, item by item as it arrives, before a cell is
// made of it; the output is never held whole.
namespace excel {
namespace {

using namespace std::chrono_literals;

static_assert(xls::ReaderTooLarge == ReaderTooLargeStatus);

constexpr qsizetype SheetNameLimit = 1024;
// What an item's reading gives besides the bytes it took.
constexpr qsizetype NeedMore = -2;
constexpr qsizetype Invalid = -1;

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

template <typename Value> Value ValueAt(QByteArrayView bytes, qsizetype at)
{
    Value value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The reader's output as it arrives: complete items are taken out, what is left of the last
// one waits for the next bytes. Every count is checked before its bytes are waited for.
class ItemReader {
public:
    virtual ~ItemReader() = default;

    // Whether the bytes could be taken (false: garbage, or a text over its limit).
    bool add(QByteArrayView bytes)
    {
        m_pending.append(bytes);
        qsizetype at = 0;
        while (at < m_pending.size()) {
            const QByteArrayView rest(m_pending.constData() + at, m_pending.size() - at);
            const qsizetype used = m_magicSeen ? takeItem(rest) : takeMagic(rest);
            if (used == Invalid)
                return false;
            if (used == NeedMore)
                break;
            at += used;
        }
        m_pending.remove(0, at);
        return true;
    }
    // The end tag was read, and nothing after it.
    bool complete() const { return m_ended && m_pending.isEmpty(); }
    bool tooLarge() const { return m_tooLarge; }

protected:
    // The item of the tag from the bytes after it: the number of bytes it took, NeedMore or
    // Invalid.
    virtual qsizetype item(char tag, QByteArrayView bytes) = 0;

    // A text counted by the 32 bits at the offset: the offset past it, NeedMore, or Invalid
    // past the limit.
    qsizetype countedText(QByteArrayView bytes, qsizetype at, std::uint32_t limit, QString *text)
    {
        if (bytes.size() < at + 4)
            return NeedMore;
        const auto size = ValueAt<std::uint32_t>(bytes, at);
        if (size > limit) {
            m_tooLarge = true;
            return Invalid;
        }
        if (bytes.size() < at + 4 + static_cast<qsizetype>(size))
            return NeedMore;
        *text = QString::fromUtf8(bytes.data() + at + 4, size);
        return at + 4 + size;
    }
    // An item that makes the reading hold more than it may.
    qsizetype tooLargeItem()
    {
        m_tooLarge = true;
        return Invalid;
    }

private:
    qsizetype takeMagic(QByteArrayView bytes)
    {
        if (bytes.size() < xls::ReaderMagicSize)
            return NeedMore;
        if (std::memcmp(bytes.data(), xls::ReaderMagic, xls::ReaderMagicSize) != 0)
            return Invalid;
        m_magicSeen = true;
        return xls::ReaderMagicSize;
    }
    qsizetype takeItem(QByteArrayView bytes)
    {
        if (m_ended)
            return Invalid;
        if (bytes[0] == 'E') {
            m_ended = true;
            return 1;
        }
        const qsizetype used = item(bytes[0], bytes.sliced(1));
        return used < 0 ? used : used + 1;
    }

    QByteArray m_pending;
    bool m_magicSeen = false;
    bool m_ended = false;
    bool m_tooLarge = false;
};

class NameItems final : public ItemReader {
public:
    QStringList names;
    bool encrypted = false;

protected:
    qsizetype item(char tag, QByteArrayView bytes) override
    {
        if (tag == 'P') {
            encrypted = true;
            return 0;
        }
        if (tag != 'S' || names.size() > 0xFFFF)
            return Invalid;
        QString name;
        const qsizetype used = countedText(bytes, 0, SheetNameLimit, &name);
        if (used > 0)
            names.append(name);
        return used;
    }
};

class CellItems final : public ItemReader {
public:
    SheetCells cells;

protected:
    qsizetype item(char tag, QByteArrayView bytes) override
    {
        if (tag == 'T') {
            // A shared text, kept once: the cells showing it share its characters.
            if (bytes.size() < 4)
                return NeedMore;
            QString text;
            const qsizetype used = countedText(bytes, 4, xls::ReaderTextLimit, &text);
            if (used > 0) {
                m_sharedKept += SharedStringBytes + 2 * text.size();
                m_shared.insert(ValueAt<std::uint32_t>(bytes, 0), ExactText(text));
                return kept(used);
            }
            return used;
        }
        if (bytes.size() < 4)
            return NeedMore;
        const auto row = ValueAt<std::uint16_t>(bytes, 0);
        const auto column = ValueAt<std::uint16_t>(bytes, 2);
        if (column >= xls::ReaderColumnLimit)
            return Invalid;
        QString text;
        qsizetype used = 4;
        switch (tag) {
        case 'i':
            used += 4;
            if (bytes.size() < used)
                return NeedMore;
            cells.setNumber(row, column, ValueAt<std::int32_t>(bytes, 4));
            return kept(used);
        case 'd':
        case 'D':
            used += 8;
            if (bytes.size() < used)
                return NeedMore;
            cells.setNumber(row, column, ValueAt<double>(bytes, 4),
                            tag == 'd' ? SheetCells::Shown::Number
                                       : SheetCells::Shown::DateSerial);
            return kept(used);
        case 'b':
            used += 1;
            if (bytes.size() < used)
                return NeedMore;
            text = bytes[4] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            break;
        case 's': {
            used += 4;
            if (bytes.size() < used)
                return NeedMore;
            const auto shared = m_shared.constFind(ValueAt<std::uint32_t>(bytes, 4));
            if (shared == m_shared.cend())
                return Invalid;
            if (!shared->isEmpty())
                cells.setText(row, column, *shared, true);
            return kept(used);
        }
        case 't':
            used = countedText(bytes, 4, xls::ReaderTextLimit, &text);
            if (used < 0)
                return used;
            break;
        default:
            return Invalid;
        }
        if (!text.isEmpty())
            cells.setText(row, column, text);
        return kept(used);
    }

private:
    // The item's bytes, or a refusal once the shared texts and cells hold more than a reading
    // may keep (counted as the .xlsx reading counts them).
    qsizetype kept(qsizetype used)
    {
        return m_sharedKept + cells.keptBytes() <= KeptLimit ? used : tooLargeItem();
    }

    QHash<std::uint32_t, QString> m_shared;
    qint64 m_sharedKept = 0;
};

QString FailureText(ReaderEnd end, bool tooLarge, const QString &fileName)
{
    if (end == ReaderEnd::TimedOut)
        return TimedOutWorkbookText(fileName);
    if (end == ReaderEnd::TooLarge || tooLarge)
        return TooLargeWorkbookText(fileName);
    return DamagedWorkbookText(fileName);
}

// Runs the reader on the file (the names, or the cells of a sheet) into the items; the
// reason it failed in *error.
bool RunReader(const QString &fileName, const QStringList &arguments, const XlsBudget &budget,
               ItemReader &items, QString *error)
{
    const ReaderEnd end = RunReaderProcess(ReaderProgram(), QStringList{fileName} + arguments,
                                           budget.output, budget.time,
                                           [&](QByteArrayView bytes) { return items.add(bytes); });
    if (end == ReaderEnd::Done && items.complete())
        return true;
    if (error)
        *error = FailureText(end, items.tooLarge(), fileName);
    return false;
}

class XlsReader final : public WorkbookReader {
public:
    XlsReader(QString fileName, QStringList names, XlsBudget budget)
        : m_fileName(std::move(fileName)), m_names(std::move(names)), m_budget(budget)
    {
    }

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, QString *error) override
    {
        if (index < 0 || index >= m_names.size()) {
            if (error)
                *error = DamagedWorkbookText(m_fileName);
            return std::nullopt;
        }
        CellItems items;
        if (!RunReader(m_fileName, {QString::number(index)}, m_budget, items, error))
            return std::nullopt;
        return std::move(items.cells);
    }

private:
    QString m_fileName;
    QStringList m_names;
    XlsBudget m_budget;
};

} // namespace

// The budget of a reading of the file. The reader's output is at most about three bytes for
// each byte of the file. The time covers the reader and the cells made here, both linear in
// the file: the largest sheet (65,536 x 256 numbers, 101 MB) takes about 7 s here; 10 s and
// 1 s a MB (110 s for it) leave a machine four times slower and busy room, and a reader that
// hangs on a small file is stopped within 10 s. A reader that runs away is stopped sooner by
// its processor time (ReaderProcessorSeconds).
XlsBudget DefaultXlsBudget(const QString &fileName)
{
    const qint64 size = QFileInfo(fileName).size();
    return {(qsizetype{16} << 20) + 4 * size,
            10s + std::chrono::milliseconds(size * 1000 / (1024 * 1024))};
}

std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error,
                                        std::optional<XlsBudget> budget)
{
    if (ReaderProgram().isEmpty()) {
        if (error)
            *error = QStringLiteral("缺少Excel读取程序telvoro-xls-reader，无法读取：%1")
                         .arg(QFileInfo(fileName).fileName());
        return nullptr;
    }
    const XlsBudget used = budget.value_or(DefaultXlsBudget(fileName));
    NameItems names;
    if (!RunReader(fileName, {}, used, names, error))
        return nullptr;
    if (names.encrypted) {
        if (error)
            *error = QStringLiteral("Excel文件有密码保护，无法读取：%1")
                         .arg(QFileInfo(fileName).fileName());
        return nullptr;
    }
    return std::make_unique<XlsReader>(fileName, names.names, used);
}

} // namespace excel
