// Parts read as they unpack: white space runs cut, XML read token by token.
#include "platform/excel/workbook_reader_parts.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace excel {
namespace {

// The input of one token: far more than a cell's text in any writing of it.
constexpr qint64 TokenInputLimit = 4 * 1024 * 1024;
// The tokens of a part besides its content: a few million whatever it keeps, and for each thing
// kept far more than the markup real parts hold beside it.
constexpr qint64 TokenFloor = 4 * 1000 * 1000;
constexpr qint64 TokensPerKept = 128;
// The markup the XML reader sees, far above what real parts hold: real start tags carry a few
// dozen attributes and declarations at most (62 declarations the most seen), and real parts
// nest a few dozen deep. Each element's prefix is looked up among the declarations in force.
constexpr qint64 AttributesPerElement = 4096;
constexpr qint64 DeclarationsPerElement = 256;
constexpr qint64 DeclarationsInForce = 256;
constexpr qint64 DeclaredBytesInForce = 4 * 1024 * 1024;
constexpr qsizetype DepthLimit = 4096;
constexpr qsizetype ElementNameLimit = 1024;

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

// A name ends at white space, the end of its tag, or the '=' before an attribute's value.
constexpr std::array<bool, 256> NameEnds = [] {
    std::array<bool, 256> ends{};
    for (const char end : {' ', '\n', '\r', '\t', '>', '/', '='})
        ends[static_cast<unsigned char>(end)] = true;
    return ends;
}();

bool EndsName(char character)
{
    return NameEnds[static_cast<unsigned char>(character)];
}

// How often `wanted` is in the bytes from `at` to `end`.
qint64 CountOf(const char *at, const char *end, char wanted)
{
    qint64 count = 0;
    while (at < end) {
        const void *found = std::memchr(at, wanted, static_cast<size_t>(end - at));
        if (!found)
            break;
        ++count;
        at = static_cast<const char *>(found) + 1;
    }
    return count;
}

} // namespace

qsizetype Find(QByteArrayView text, QByteArrayView needle)
{
    if (text.size() < needle.size() || needle.isEmpty())
        return needle.isEmpty() ? 0 : -1;
    const void *found = memmem(text.data(), static_cast<size_t>(text.size()), needle.data(),
                               static_cast<size_t>(needle.size()));
    return found ? static_cast<const char *>(found) - text.data() : -1;
}

qint64 TokenAllowance(qint64 kept)
{
    return TokenFloor + TokensPerKept * kept;
}

PartReading MarkupCount::add(QByteArrayView bytes)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    // Each state goes on into the one that usually follows; the state is kept for the bytes
    // that follow when these end.
    while (at < end) {
        switch (m_state) {
        case State::Text:
            if (*at != '<') {
                const void *open = std::memchr(at, '<', static_cast<size_t>(end - at));
                const char *const stop = open ? static_cast<const char *>(open) : end;
                const qint64 references = CountOf(at, stop, '&');
                m_textReferences += references;
                m_references += references;
                if (!open)
                    return PartReading::Going;
                at = stop;
            }
            if (++at == end) {
                m_state = State::Markup;
                return PartReading::Going;
            }
            [[fallthrough]];
        case State::Markup:
            if (*at == '/') {
                ++at;
                m_state = State::EndTag;
                break;
            }
            if (*at == '?') {
                ++at;
                m_state = State::Instruction;
                m_marks = 0;
                break;
            }
            if (*at == '!') {
                ++at;
                m_state = State::Declaration;
                m_declaration.clear();
                break;
            }
            m_name = 0;
            m_namePrefix = -1;
            m_attributes = 0;
            m_declarations = 0;
            m_prefixed = 0;
            m_prefixedBytes = 0;
            m_prefixedPairs = 0;
            m_declared = 0;
            m_longest = 0;
            [[fallthrough]];
        case State::Name: {
            const char *const start = at;
            while (at < end && !EndsName(*at))
                ++at;
            if (m_namePrefix < 0) {
                if (const void *colon = std::memchr(start, ':', static_cast<size_t>(at - start)))
                    m_namePrefix = m_name + (static_cast<const char *>(colon) - start);
            }
            m_name += at - start;
            if (m_name > ElementNameLimit)
                return PartReading::TooLarge;
            if (at == end) {
                m_state = State::Name;
                return PartReading::Going;
            }
            [[fallthrough]];
        }
        case State::Tag:
            while (at < end && IsXmlSpace(*at))
                ++at;
            if (at == end) {
                m_state = State::Tag;
                return PartReading::Going;
            }
            if (*at == '>') {
                ++at;
                m_state = State::Text;
                // Most start tags hold nothing but their element, whose prefix is looked up.
                if (m_attributes == 0 && m_declarations == 0) {
                    ++m_tokens;
                    m_lookedAt += m_inForce;
                    m_compared += std::max<qsizetype>(m_namePrefix, 0) * m_inForce;
                    endTag(1);
                    if (++m_depth > DepthLimit)
                        return PartReading::TooLarge;
                } else if (const PartReading reading = endStartTag(false);
                           reading != PartReading::Going) {
                    return reading;
                }
            } else if (*at == '/') {
                ++at;
                m_state = State::Slash;
            } else if (*at == '=') {
                return PartReading::Damaged;
            } else {
                m_state = State::AttributeName;
                m_attributeName = 0;
                m_attributePrefix = -1;
            }
            break;
        case State::EndTag:
            while (at < end && *at != '>')
                ++at;
            if (at == end)
                return PartReading::Going;
            ++at;
            // An end tag with no element open is not well formed.
            if (m_depth == 0)
                return PartReading::Damaged;
            if (!m_declaring.empty() && m_declaring.back().depth == m_depth) {
                m_inForce -= m_declaring.back().declarations;
                m_bytesInForce -= m_declaring.back().bytes;
                m_declaring.pop_back();
            }
            --m_depth;
            endTag(1);
            m_state = State::Text;
            break;
        case State::Instruction:
        case State::Comment:
        case State::Section: {
            const bool ended = m_state == State::Instruction ? skipTo(at, end, '?', 1)
                : m_state == State::Comment                  ? skipTo(at, end, '-', 2)
                                                             : skipTo(at, end, ']', 2);
            if (!ended)
                return PartReading::Going;
            ++m_tokens;
            m_state = State::Text;
            break;
        }
        case State::Declaration: {
            // A comment, a CDATA section or a document type; nothing else starts so.
            static constexpr QByteArrayView Comment = "--";
            static constexpr QByteArrayView Section = "[CDATA[";
            m_declaration.append(*at++);
            if (m_declaration == Comment) {
                m_state = State::Comment;
                m_marks = 0;
            } else if (m_declaration == Section) {
                m_state = State::Section;
                m_marks = 0;
            } else if (!Comment.startsWith(m_declaration) && !Section.startsWith(m_declaration)) {
                return PartReading::Damaged;
            }
            break;
        }
        case State::Slash:
            if (*at++ != '>')
                return PartReading::Damaged;
            m_state = State::Text;
            if (const PartReading reading = endStartTag(true); reading != PartReading::Going)
                return reading;
            break;
        case State::AttributeName: {
            qsizetype length = m_attributeName;
            qsizetype prefix = m_attributePrefix;
            while (at < end && !EndsName(*at)) {
                if (length < static_cast<qsizetype>(sizeof m_attributeStart))
                    m_attributeStart[length] = *at;
                if (prefix < 0 && *at == ':')
                    prefix = length;
                ++length;
                ++at;
            }
            m_attributeName = length;
            m_attributePrefix = prefix;
            if (at == end)
                return PartReading::Going;
            m_state = State::AfterAttributeName;
            [[fallthrough]];
        }
        case State::AfterAttributeName:
            while (at < end && IsXmlSpace(*at))
                ++at;
            if (at == end) {
                m_state = State::AfterAttributeName;
                return PartReading::Going;
            }
            if (*at++ != '=')
                return PartReading::Damaged;
            [[fallthrough]];
        case State::Equals:
            while (at < end && IsXmlSpace(*at))
                ++at;
            if (at == end) {
                m_state = State::Equals;
                return PartReading::Going;
            }
            if (*at != '"' && *at != '\'')
                return PartReading::Damaged;
            m_quote = *at++;
            if (const PartReading reading = endAttribute(); reading != PartReading::Going)
                return reading;
            [[fallthrough]];
        case State::Value: {
            const char *const start = at;
            while (at < end && *at != m_quote)
                ++at;
            const qint64 references = CountOf(start, at, '&');
            m_attributeReferences += references;
            m_references += references;
            // What a declaration declares stays with its element while it is open.
            if (m_attributeDeclares) {
                m_declared += at - start;
                m_bytesInForce += at - start;
                m_value += at - start;
                if (m_bytesInForce > DeclaredBytesInForce)
                    return PartReading::TooLarge;
            }
            if (at == end) {
                m_state = State::Value;
                return PartReading::Going;
            }
            if (m_attributeDeclares)
                m_longest = std::max(m_longest, m_value);
            ++at;
            m_state = State::Tag;
            break;
        }
        }
    }
    return PartReading::Going;
}

bool MarkupCount::skipTo(const char *&at, const char *end, char mark, int marks)
{
    while (at < end) {
        const void *found = std::memchr(at, '>', static_cast<size_t>(end - at));
        const char *close = found ? static_cast<const char *>(found) : end;
        // The marks right before the '>' (or the end of the bytes), and those before the
        // bytes when all of them are marks.
        const char *before = close;
        while (before > at && before[-1] == mark && close - before < marks)
            --before;
        m_marks = static_cast<int>(
            std::min<qsizetype>(marks, close - before + (before == at ? m_marks : 0)));
        if (!found)
            return false;
        at = close + 1;
        if (m_marks >= marks)
            return true;
        m_marks = 0;
    }
    return false;
}

PartReading MarkupCount::endAttribute()
{
    // A namespace declaration: xmlns, or xmlns: and its prefix.
    static constexpr char Declares[] = "xmlns:";
    m_attributeDeclares = m_attributeName >= 5 && m_attributeStart[0] == 'x'
        && std::memcmp(m_attributeStart, Declares, m_attributeName == 5 ? 5 : 6) == 0;
    if (!m_attributeDeclares) {
        // Its local name is compared with those of the attributes before it; its namespace,
        // where the names are the same, with those of the prefixed ones.
        m_compared += m_attributes
            * (m_attributePrefix < 0 ? m_attributeName : m_attributeName - m_attributePrefix - 1);
        if (m_attributePrefix >= 0) {
            m_prefixedPairs += m_prefixed;
            m_prefixedBytes += m_attributePrefix;
            ++m_prefixed;
        }
        return ++m_attributes > AttributesPerElement ? PartReading::TooLarge
                                                     : PartReading::Going;
    }
    m_value = 0;
    ++m_declarations;
    ++m_declarationsSeen;
    ++m_inForce;
    m_declared += m_attributeName;
    m_bytesInForce += m_attributeName;
    return m_declarations > DeclarationsPerElement || m_inForce > DeclarationsInForce
            || m_bytesInForce > DeclaredBytesInForce
        ? PartReading::TooLarge
        : PartReading::Going;
}

void MarkupCount::pend()
{
    if (m_byTag)
        m_pending.push_back({m_tags, {m_textReferences, m_attributeReferences}});
    m_textReferences = 0;
    m_attributeReferences = 0;
}

MarkupCount::TagReferences MarkupCount::takePending(qint64 tag)
{
    // Those of a tag passed by go with this one's text, so that none is left behind.
    TagReferences references;
    while (!m_pending.empty() && m_pending.front().tag <= tag) {
        const Pending &pending = m_pending.front();
        references.inText += pending.references.inText
            + (pending.tag < tag ? pending.references.inAttributes : 0);
        if (pending.tag == tag)
            references.inAttributes = pending.references.inAttributes;
        m_pending.pop_front();
    }
    return references;
}

PartReading MarkupCount::endStartTag(bool selfClosing)
{
    endTag(selfClosing ? 2 : 1);
    m_tokens += 1 + m_attributes + m_declarations;
    m_pairs += m_attributes * (m_attributes - 1) / 2;
    m_lookedAt += (1 + m_prefixed) * m_inForce;
    // A prefix looked up is compared with each declared one; a namespace with another of the
    // longest in force at most.
    const qint64 longest =
        std::max(m_longest, m_declaring.empty() ? 0 : m_declaring.back().longest);
    m_compared += (std::max<qsizetype>(m_namePrefix, 0) + m_prefixedBytes) * m_inForce
        + m_prefixedPairs * longest;
    if (selfClosing) {
        m_inForce -= m_declarations;
        m_bytesInForce -= m_declared;
        return PartReading::Going;
    }
    if (++m_depth > DepthLimit)
        return PartReading::TooLarge;
    if (m_declarations > 0)
        m_declaring.push_back({m_depth, m_declarations, m_declared, longest});
    return PartReading::Going;
}

QByteArrayView SpaceRuns::pass(QByteArrayView chunk, QByteArray *scratch)
{
    // A run inside a chunk no longer than the bound stays within it: only the runs at the
    // chunk's ends need looking at.
    if (chunk.size() <= SpaceRunLimit) {
        qsizetype leading = 0;
        while (leading < chunk.size() && IsXmlSpace(chunk[leading]))
            ++leading;
        if (leading == chunk.size() && m_run >= SpaceRunLimit)
            return {};
        if (m_run + leading <= SpaceRunLimit) {
            if (leading == chunk.size()) {
                m_run += leading;
                return chunk;
            }
            qsizetype trailing = 0;
            while (IsXmlSpace(chunk[chunk.size() - 1 - trailing]))
                ++trailing;
            m_run = trailing;
            return chunk;
        }
    }
    qsizetype run = m_run;
    qsizetype over = -1;
    for (qsizetype index = 0; index < chunk.size(); ++index) {
        if (!IsXmlSpace(chunk[index])) {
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
        if (!IsXmlSpace(character))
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
    QByteArrayView text;
    m_state = m_encoding.add(chunk, &text);
    return m_state == PartReading::Going ? read(text) : m_state;
}

PartReading XmlChunks::finish()
{
    if (m_state != PartReading::Going)
        return m_state;
    QByteArrayView text;
    m_state = m_encoding.finish(&text);
    if (m_state == PartReading::Going)
        m_state = read(text);
    if (m_state != PartReading::Going)
        return m_state;
    // Cut short: the root element never ended.
    m_state = m_rootEnded ? PartReading::Done : PartReading::Damaged;
    return m_state;
}

PartReading XmlChunks::read(QByteArrayView text)
{
    if (text.isEmpty())
        return PartReading::Going;
    const QByteArrayView passed = m_spaces.pass(text, &m_scratch);
    // What would cost the XML reader more than its allowance never reaches it: the text may
    // bring no more tokens of content than it has bytes.
    m_state = m_markup.add(passed);
    if (m_state == PartReading::Going && overAllowance(passed.size()))
        m_state = PartReading::TooLarge;
    if (m_state != PartReading::Going)
        return m_state;
    m_reader.addData(passed.toByteArray());
    m_sinceToken += passed.size();
    m_state = drain();
    // The text after the last tag is where the reading is, once it has read every tag so far.
    if (m_tags == m_markup.tags()) {
        const qint64 trailing = m_markup.takeTrailingReferences();
        if (!inContent())
            m_unkeptReferences += trailing;
    }
    if (m_state == PartReading::Going && overAllowance(0))
        m_state = PartReading::TooLarge;
    return m_state;
}

bool XmlChunks::overAllowance(qint64 credit)
{
    const qint64 besides =
        m_markup.tokens() + m_unkeptText + m_unkeptReferences - m_content - credit;
    if (besides <= m_allowed)
        return false;
    // What is allowed is counted again only when the count reaches it.
    m_allowed = TokenAllowance(m_kept());
    return besides > m_allowed;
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
            const qint64 attributeReferences = takeReferences();
            // Asked for its declarations only where the input may hold some not yet given.
            m_declares = m_markup.declarations() > m_declarationsGiven && declarationsGiven() > 0;
            if (m_skipping > 0) {
                ++m_skipping;
                if (m_skippingContent)
                    m_content += 1 + m_reader.attributes().size();
                else
                    m_unkeptReferences += attributeReferences;
                continue;
            }
            const Entry entry = enter(m_reader);
            if (entry != Entry::Skipped)
                m_content += 1 + m_reader.attributes().size();
            // The attribute values of an element kept, or of content, are content.
            if (entry == Entry::Skipped
                || (entry == Entry::Entered && m_open.back().kind != Open::Kind::Placed))
                m_unkeptReferences += attributeReferences;
            if (entry != Entry::Entered) {
                undeclare(m_depth - 1);
                m_skipping = 1;
                m_skippingContent = entry == Entry::Content;
                continue;
            }
            if (m_open.back().kind != Open::Kind::Placed)
                continue;
        } else if (type == QXmlStreamReader::EndElement) {
            takeReferences();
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
        } else if (type != QXmlStreamReader::Characters) {
            continue;
        } else if (m_skipping > 0) {
            if (!m_skippingContent && !m_reader.isWhitespace())
                ++m_unkeptText;
            continue;
        } else if (m_open.empty() || m_open.back().kind != Open::Kind::Placed) {
            if (!m_reader.isWhitespace())
                ++m_unkeptText;
            continue;
        } else if (!m_layout.places[static_cast<size_t>(m_open.back().place)].text
                   && !m_reader.isWhitespace()) {
            ++m_unkeptText;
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

bool XmlChunks::inContent() const
{
    if (m_skipping > 0)
        return m_skippingContent;
    return !m_open.empty() && m_open.back().kind == Open::Kind::Placed
        && m_layout.places[static_cast<size_t>(m_open.back().place)].text;
}

qint64 XmlChunks::takeReferences()
{
    const MarkupCount::TagReferences references = m_markup.takeReferences(m_tags++);
    if (references.inText > 0 && !inContent())
        m_unkeptReferences += references.inText;
    return references.inAttributes;
}

// What a choice requires is looked up among the declarations in force where it stands: those
// of the elements the reading is inside and its own. An element skipped whole holds no choice
// the reading looks at, so only the elements it goes into are asked for theirs.
XmlChunks::Entry XmlChunks::enter(QXmlStreamReader &reader)
{
    const QStringView space = reader.namespaceUri();
    if (space == MarkupCompatibility) {
        declare();
        return compatibility(reader) ? Entry::Entered : Entry::Skipped;
    }
    // A block holds its branches only.
    if (!m_open.empty() && m_open.back().kind == Open::Kind::Block)
        return Entry::Skipped;
    const int parent = place();
    const QStringView name = reader.name();
    if (parent == -1 && !m_layout.otherRoot.isEmpty() && Same(space, m_layout.otherRootSpace)
        && name == m_layout.otherRoot) {
        m_open.push_back({Open::Kind::Placed, 0});
        declare();
        return Entry::Entered;
    }
    if (m_layout.packageRelations ? !Same(space, PackageRelationships) : !IsSpreadsheet(space))
        return Entry::Skipped;
    for (size_t index = 0; index < m_layout.places.size(); ++index) {
        const XmlPlace &placed = m_layout.places[index];
        if (placed.parent != parent || name != placed.name)
            continue;
        if (placed.content)
            return Entry::Content;
        m_open.push_back({Open::Kind::Placed, static_cast<int>(index)});
        declare();
        return Entry::Entered;
    }
    return Entry::Skipped;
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

// The texts of a string item: its own, or those of its runs; its runs' formatting and its
// phonetic runs and properties are not read.
const XmlLayout &SharedStringsLayout()
{
    static const XmlLayout layout{false,
                                  {{u"sst", -1},
                                   {u"si", 0},
                                   {u"t", 1, false, true},
                                   {u"r", 1},
                                   {u"t", 3, false, true},
                                   {u"rPr", 3, true},
                                   {u"rPh", 1, true},
                                   {u"phoneticPr", 1, true}}};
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

// A cell's value, or its inline string as a string item's texts; its formula is not read. A
// macro sheet's root is in a namespace of its own; its sheet data and cells are a worksheet's.
const XmlLayout &WorksheetLayout()
{
    static const XmlLayout layout{false,
                                  {{u"worksheet", -1},
                                   {u"sheetData", 0},
                                   {u"row", 1},
                                   {u"c", 2},
                                   {u"v", 3, false, true},
                                   {u"is", 3},
                                   {u"t", 5, false, true},
                                   {u"r", 5},
                                   {u"t", 7, false, true},
                                   {u"f", 3, true},
                                   {u"rPr", 7, true},
                                   {u"rPh", 5, true},
                                   {u"phoneticPr", 5, true}},
                                  u"http://schemas.microsoft.com/office/excel/2006/main",
                                  u"macrosheet"};
    return layout;
}

} // namespace excel
