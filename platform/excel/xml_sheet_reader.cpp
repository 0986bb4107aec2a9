// Worksheet parts of any well-formed writing, read token by token as they unpack.
#include "platform/excel/workbook_reader_parts.h"

namespace excel {
namespace {

class XmlReading final : public SheetPartReading {
public:
    XmlReading(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
               qint64 kept, bool date1904)
        : m_sink(numberStyles, strings, kept, date1904),
          m_chunks(WorksheetLayout(), [this](QXmlStreamReader &reader) { return token(reader); },
                   [this] { return m_sink.placed(); })
    {
    }

    // The XML reader decodes whatever it is given at once, and fails on damage anywhere in
    // it: the part goes to it in pieces that end where an end tag of the sheet data may be, so
    // that what follows the sheet data is never looked at.
    PartReading add(QByteArrayView chunk) override
    {
        static constexpr QByteArrayView End = "</sheetData>";
        const QByteArray joined =
            QByteArray(m_tail).append(chunk.first(std::min(chunk.size(), End.size() - 1)));
        const qsizetype across = joined.indexOf(End);
        // An end tag that starts in the chunk before.
        qsizetype from = across >= 0 && across < m_tail.size()
            ? across + End.size() - m_tail.size()
            : 0;
        m_tail = chunk.size() >= End.size() - 1
            ? chunk.last(End.size() - 1).toByteArray()
            : QByteArray(m_tail).append(chunk).right(End.size() - 1);
        PartReading state = from > 0 ? m_chunks.add(chunk.first(from)) : PartReading::Going;
        while (state == PartReading::Going && from < chunk.size()) {
            const qsizetype at = chunk.indexOf(End, from);
            const qsizetype stop = at < 0 ? chunk.size() : at + End.size();
            state = m_chunks.add(chunk.sliced(from, stop - from));
            from = stop;
        }
        return state;
    }
    PartReading finish() override { return m_chunks.finish(); }
    SheetCells take() override { return m_sink.take(); }

private:
    PartReading token(QXmlStreamReader &reader)
    {
        if (reader.isStartElement())
            start(reader);
        else if (reader.isCharacters() && m_capturing)
            m_value += reader.text();
        else if (reader.isEndElement())
            return end(reader.name());
        return m_value.size() > WrittenTextLimit ? PartReading::TooLarge : PartReading::Going;
    }

    // Only the elements where the worksheet's layout places them come here.
    void start(QXmlStreamReader &reader)
    {
        const QStringView name = reader.name();
        if (name == u"row") {
            m_sink.startRow(reader.attributes().value(QLatin1String("r")));
        } else if (name == u"c") {
            const QXmlStreamAttributes attributes = reader.attributes();
            m_place = m_sink.place(attributes.value(QLatin1String("r")));
            m_type = attributes.value(QLatin1String("t")).toString();
            m_style = attributes.value(QLatin1String("s")).toInt();
            m_hasValue = false;
            m_capturing = false;
            m_taken = false;
            m_value.truncate(0);
        } else if (name == u"v" || name == u"is") {
            // The value as the type says: the inline string of an inline string's type, else
            // the value.
            m_taken = (name == u"is") == IsType(m_type, QLatin1StringView("inlineStr"));
            if (m_taken) {
                m_value.truncate(0);
                m_hasValue = true;
            }
            m_capturing = m_taken && name == u"v";
        } else if (name == u"t") {
            // The texts of an inline string and of its runs.
            m_capturing = m_taken;
        }
    }

    PartReading end(QStringView name)
    {
        if (name == u"v" || name == u"t") {
            m_capturing = false;
        } else if (name == u"c") {
            m_capturing = false;
            if (m_hasValue)
                return m_sink.add(m_place, m_type, m_value, m_style);
        } else if (name == u"sheetData") {
            return PartReading::Done;
        }
        return PartReading::Going;
    }

    SheetCellSink m_sink;
    XmlChunks m_chunks;
    // The end of the chunk before, for an end of the sheet data across two chunks.
    QByteArray m_tail;
    std::pair<int, int> m_place{-1, -1};
    QString m_type;
    int m_style = 0;
    QString m_value;
    bool m_hasValue = false;
    bool m_capturing = false;
    // The value or inline string the reading is in is the cell's.
    bool m_taken = false;
};

} // namespace

std::unique_ptr<SheetPartReading>
XmlSheetReading(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
                qint64 kept, bool date1904)
{
    return std::make_unique<XmlReading>(numberStyles, strings, kept, date1904);
}

std::optional<SheetCells> ReadSheetPart(SheetPartReading &reading, QByteArrayView xml,
                                        qsizetype chunk)
{
    PartReading state = PartReading::Going;
    for (qsizetype at = 0; at < xml.size() && state == PartReading::Going; at += chunk)
        state = reading.add(xml.sliced(at, std::min(chunk, xml.size() - at)));
    if (state == PartReading::Going)
        state = reading.finish();
    if (state != PartReading::Done)
        return std::nullopt;
    return reading.take();
}

std::optional<SheetCells> ReadXmlSheet(const QByteArray &xml,
                                       const QList<SheetCells::Shown> &numberStyles,
                                       const QStringList &strings, bool date1904)
{
    return ReadSheetPart(*XmlSheetReading(numberStyles, strings, 0, date1904), xml);
}

} // namespace excel
