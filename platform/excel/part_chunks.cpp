// Parts read as they unpack: white space runs cut, XML read token by token.
#include "platform/excel/workbook_reader_parts.h"

namespace excel {
namespace {

constexpr qsizetype SpaceRunLimit = 64 * 1024;
// The input of one token: far more than a cell's text in any writing of it.
constexpr qint64 TokenInputLimit = 4 * 1024 * 1024;
// The elements of a part: a few million whatever it keeps (about a second of the XML reader),
// and for each thing kept far more than the formatting of a rich text run by run.
constexpr qint64 ElementFloor = 4 * 1000 * 1000;
constexpr qint64 ElementsPerKept = 64;

bool IsSpace(char character)
{
    return character == ' ' || character == '\n' || character == '\r' || character == '\t';
}

} // namespace

QByteArrayView SpaceRuns::pass(QByteArrayView chunk, QByteArray *scratch)
{
    // A run inside a chunk no longer than the bound stays within it: only the runs at the
    // chunk's ends need looking at.
    if (chunk.size() <= SpaceRunLimit) {
        qsizetype leading = 0;
        while (leading < chunk.size() && IsSpace(chunk[leading]))
            ++leading;
        if (leading == chunk.size() && m_run >= SpaceRunLimit)
            return {};
        if (m_run + leading <= SpaceRunLimit) {
            if (leading == chunk.size()) {
                m_run += leading;
                return chunk;
            }
            qsizetype trailing = 0;
            while (IsSpace(chunk[chunk.size() - 1 - trailing]))
                ++trailing;
            m_run = trailing;
            return chunk;
        }
    }
    qsizetype run = m_run;
    qsizetype over = -1;
    for (qsizetype index = 0; index < chunk.size(); ++index) {
        if (!IsSpace(chunk[index])) {
            run = 0;
        } else if (++run > SpaceRunLimit) {
            over = index;
            break;
        }
    }
    if (over < 0) {
        m_run = run;
        return chunk;
    }
    scratch->clear();
    scratch->append(chunk.first(over));
    run = SpaceRunLimit;
    for (qsizetype index = over; index < chunk.size(); ++index) {
        const char character = chunk[index];
        if (!IsSpace(character))
            run = 0;
        else if (run >= SpaceRunLimit)
            continue;
        else
            ++run;
        scratch->append(character);
    }
    m_run = run;
    return *scratch;
}

PartReading XmlChunks::add(QByteArrayView chunk)
{
    if (m_state != PartReading::Going)
        return m_state;
    const QByteArrayView passed = m_spaces.pass(chunk, &m_scratch);
    m_reader.addData(passed.toByteArray());
    m_sinceToken += passed.size();
    m_state = drain();
    return m_state;
}

PartReading XmlChunks::finish()
{
    if (m_state != PartReading::Going)
        return m_state;
    // Cut short: the root element never ended.
    m_state = m_rootEnded ? PartReading::Done : PartReading::Damaged;
    return m_state;
}

PartReading XmlChunks::drain()
{
    while (!m_reader.atEnd()) {
        const QXmlStreamReader::TokenType type = m_reader.readNext();
        if (type == QXmlStreamReader::Invalid)
            break;
        m_sinceToken = 0;
        if (type == QXmlStreamReader::DTD)
            return PartReading::Damaged;
        if (type == QXmlStreamReader::StartElement) {
            ++m_depth;
            // What is allowed is counted again only when the count reaches it.
            if (++m_elements > m_allowed) {
                m_allowed = ElementFloor + ElementsPerKept * m_kept();
                if (m_elements > m_allowed)
                    return PartReading::TooLarge;
            }
        }
        const PartReading reading = m_token(m_reader);
        if (reading != PartReading::Going)
            return reading;
        if (type == QXmlStreamReader::EndElement && --m_depth == 0)
            m_rootEnded = true;
    }
    if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return PartReading::Damaged;
    if (m_sinceToken > TokenInputLimit)
        return PartReading::TooLarge;
    return PartReading::Going;
}

} // namespace excel
