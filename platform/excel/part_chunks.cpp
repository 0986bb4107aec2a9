// Parts read as they unpack: white space runs cut, XML read token by token.
#include "platform/excel/workbook_reader_parts.h"

#include <cstring>
#include <limits>

namespace excel {
namespace {

constexpr qsizetype SpaceRunLimit = 64 * 1024;
// The input of one token: far more than a cell's text in any writing of it.
constexpr qint64 TokenInputLimit = 4 * 1024 * 1024;
// The elements of a part: a few million whatever it keeps (about a second of the XML reader),
// and for each thing kept far more than the formatting of a rich text run by run.
constexpr qint64 ElementFloor = 4 * 1000 * 1000;
constexpr qint64 ElementsPerKept = 64;

constexpr QStringView SpreadsheetTransitional =
    u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr QStringView SpreadsheetStrict = u"http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr QStringView RelationshipsTransitional =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr QStringView RelationshipsStrict =
    u"http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr QStringView PackageRelationships =
    u"http://schemas.openxmlformats.org/package/2006/relationships";
constexpr QStringView MarkupCompatibility =
    u"http://schemas.openxmlformats.org/markup-compatibility/2006";

// The same characters: compared as bytes, which is several times faster for a namespace than
// the general comparison asked of every element.
bool Same(QStringView text, QStringView other)
{
    return text.size() == other.size()
        && std::memcmp(text.data(), other.data(), static_cast<size_t>(text.size()) * 2) == 0;
}

bool IsSpace(char character)
{
    return character == ' ' || character == '\n' || character == '\r' || character == '\t';
}

} // namespace

qsizetype Find(QByteArrayView text, QByteArrayView needle)
{
    const void *found = memmem(text.data(), static_cast<size_t>(text.size()), needle.data(),
                               static_cast<size_t>(needle.size()));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}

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
    countDeclarations(passed);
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
            // Asked for its declarations only where the input may hold some not yet given.
            m_declares = m_declarationsFed > m_declarationsGiven && declarationsGiven() > 0;
            if (m_skipping > 0) {
                ++m_skipping;
                continue;
            }
            if (!enter(m_reader)) {
                undeclare(m_depth - 1);
                m_skipping = 1;
                continue;
            }
            if (m_open.back().kind != Open::Kind::Placed)
                continue;
        } else if (type == QXmlStreamReader::EndElement) {
            if (--m_depth == 0)
                m_rootEnded = true;
            if (m_skipping > 0) {
                --m_skipping;
                continue;
            }
            undeclare(m_depth);
            const Open::Kind kind = m_open.back().kind;
            m_open.pop_back();
            if (kind != Open::Kind::Placed)
                continue;
        } else if (type != QXmlStreamReader::Characters || m_skipping > 0 || m_open.empty()
                   || m_open.back().kind != Open::Kind::Placed) {
            continue;
        }
        const PartReading reading = m_token(m_reader);
        if (reading != PartReading::Going)
            return reading;
    }
    if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return PartReading::Damaged;
    if (m_sinceToken > TokenInputLimit)
        return PartReading::TooLarge;
    return PartReading::Going;
}

// What a choice requires is looked up among the declarations in force where it stands: those
// of the elements the reading is inside and its own. An element skipped whole holds no choice
// the reading looks at, so only the elements it goes into are asked for theirs.
bool XmlChunks::enter(QXmlStreamReader &reader)
{
    const QStringView space = reader.namespaceUri();
    if (space == MarkupCompatibility) {
        declare();
        return compatibility(reader);
    }
    // A block holds its branches only.
    if (!m_open.empty() && m_open.back().kind == Open::Kind::Block)
        return false;
    const int parent = place();
    const QStringView name = reader.name();
    if (parent == -1 && !m_layout.otherRoot.isEmpty() && Same(space, m_layout.otherRootSpace)
        && name == m_layout.otherRoot) {
        m_open.push_back({Open::Kind::Placed, 0});
        declare();
        return true;
    }
    if (m_layout.packageRelations ? !Same(space, PackageRelationships) : !IsSpreadsheet(space))
        return false;
    for (size_t index = 0; index < m_layout.places.size(); ++index) {
        const XmlPlace &placed = m_layout.places[index];
        if (placed.parent == parent && name == placed.name) {
            m_open.push_back({Open::Kind::Placed, static_cast<int>(index)});
            declare();
            return true;
        }
    }
    return false;
}

bool XmlChunks::compatibility(QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    if (name == u"AlternateContent") {
        m_open.push_back({Open::Kind::Block, place()});
        return true;
    }
    if (m_open.empty() || m_open.back().kind != Open::Kind::Block || m_open.back().taken)
        return false;
    bool wanted = name == u"Fallback";
    if (name == u"Choice") {
        const QXmlStreamAttributes attributes = reader.attributes();
        const QList<QStringView> prefixes = attributes.value(QLatin1String("Requires"))
                                                .split(u' ', Qt::SkipEmptyParts);
        wanted = !prefixes.isEmpty();
        for (const QStringView prefix : prefixes) {
            const QString space = namespaceOf(prefix.trimmed());
            wanted = wanted
                && (IsSpreadsheet(space) || IsOfficeRelationships(space)
                    || space == PackageRelationships);
        }
    }
    if (!wanted)
        return false;
    m_open.back().taken = true;
    m_open.push_back({Open::Kind::Branch, place()});
    return true;
}

QString XmlChunks::namespaceOf(QStringView prefix) const
{
    const auto declared = m_prefixes.constFind(prefix.toString());
    return declared == m_prefixes.cend() ? QString() : declared->back();
}

void XmlChunks::countDeclarations(QByteArrayView bytes)
{
    // A part in UTF-16 or UTF-32 writes no "xmlns" as these bytes: every element is asked.
    if (std::memchr(bytes.data(), 0, static_cast<size_t>(bytes.size())))
        m_declarationsFed = std::numeric_limits<qint64>::max();
    if (m_declarationsFed == std::numeric_limits<qint64>::max())
        return;
    static constexpr QByteArrayView Declaration = "xmlns";
    // Those across the chunk before and this one first: any in these few bytes is.
    const QByteArray across =
        QByteArray(m_lastBytes).append(bytes.first(std::min<qsizetype>(bytes.size(), 4)));
    for (QByteArrayView text : {QByteArrayView(across), bytes}) {
        for (qsizetype at = Find(text, Declaration); at >= 0; at = Find(text, Declaration)) {
            ++m_declarationsFed;
            text = text.sliced(at + Declaration.size());
        }
    }
    m_lastBytes = bytes.size() >= 4 ? bytes.last(4).toByteArray() : across.right(4);
}

qsizetype XmlChunks::declarationsGiven()
{
    const qsizetype count = m_reader.namespaceDeclarations().size();
    m_declarationsGiven += count;
    return count;
}

void XmlChunks::declare()
{
    if (!m_declares)
        return;
    for (const QXmlStreamNamespaceDeclaration &declaration : m_reader.namespaceDeclarations()) {
        const QString prefix = declaration.prefix().toString();
        m_prefixes[prefix].push_back(declaration.namespaceUri().toString());
        m_declared.emplace_back(m_depth, prefix);
    }
}

void XmlChunks::undeclare(int depth)
{
    while (!m_declared.empty() && m_declared.back().first > depth) {
        const auto declared = m_prefixes.find(m_declared.back().second);
        declared->pop_back();
        if (declared->empty())
            m_prefixes.erase(declared);
        m_declared.pop_back();
    }
}

bool IsSpreadsheet(QStringView space)
{
    return Same(space, SpreadsheetTransitional) || Same(space, SpreadsheetStrict);
}

bool IsOfficeRelationships(QStringView space)
{
    return Same(space, RelationshipsTransitional) || Same(space, RelationshipsStrict);
}

const XmlLayout &RelationshipsLayout()
{
    static const XmlLayout layout{true, {{u"Relationships", -1}, {u"Relationship", 0}}};
    return layout;
}

const XmlLayout &WorkbookLayout()
{
    static const XmlLayout layout{
        false, {{u"workbook", -1}, {u"workbookPr", 0}, {u"sheets", 0}, {u"sheet", 2}}};
    return layout;
}

// The texts of a string item: its own, or those of its runs; its phonetic runs are not read.
const XmlLayout &SharedStringsLayout()
{
    static const XmlLayout layout{
        false, {{u"sst", -1}, {u"si", 0}, {u"t", 1}, {u"r", 1}, {u"t", 3}}};
    return layout;
}

const XmlLayout &StylesLayout()
{
    static const XmlLayout layout{false,
                                  {{u"styleSheet", -1},
                                   {u"numFmts", 0},
                                   {u"numFmt", 1},
                                   {u"cellXfs", 0},
                                   {u"xf", 3}}};
    return layout;
}

// A cell's value, or its inline string as a string item's texts. A macro sheet's root is in
// a namespace of its own; its sheet data and cells are a worksheet's.
const XmlLayout &WorksheetLayout()
{
    static const XmlLayout layout{false,
                                  {{u"worksheet", -1},
                                   {u"sheetData", 0},
                                   {u"row", 1},
                                   {u"c", 2},
                                   {u"v", 3},
                                   {u"is", 3},
                                   {u"t", 5},
                                   {u"r", 5},
                                   {u"t", 7}},
                                  u"http://schemas.microsoft.com/office/excel/2006/main",
                                  u"macrosheet"};
    return layout;
}

} // namespace excel
