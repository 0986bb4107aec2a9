#pragma once

#include "platform/excel/utf_pieces.h"
#include "platform/excel/workbook_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QXmlStreamReader>

#include <functional>
#include <optional>
#include <vector>

#include <chrono>
#include <deque>
#include <utility>

// The two file formats behind OpenWorkbook.
namespace excel {

std::unique_ptr<WorkbookReader> OpenXlsx(const QString &fileName, QString *error);
// The bounds of an .xls reading: the bytes the reader program may write, and the time the
// reading may take. By default they grow with the file; a test may give its own.
struct XlsBudget {
    qsizetype output;
    std::chrono::milliseconds time;
};
// The bounds a reading of the file gets when none are given.
XlsBudget DefaultXlsBudget(const QString &fileName);
std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error,
                                        std::optional<XlsBudget> budget = std::nullopt);

QString DamagedWorkbookText(const QString &fileName);
// Refused: the file is no workbook the reading knows.
QString NotWorkbookText(const QString &fileName);
// Refused unread: it would unpack to more than a reading may take.
QString TooLargeWorkbookText(const QString &fileName);
// Refused: its reading took longer than a reading may take.
QString TimedOutWorkbookText(const QString &fileName);

// Zero-based column and row of a cell reference such as "AB12"; -1 when it names none inside
// the largest sheet (XFD1048576), so that a damaged reference cannot ask for a huge sheet.
int ColumnOf(QStringView reference);
int RowOf(QStringView reference);
int ColumnOf(QByteArrayView reference);
int RowOf(QByteArrayView reference);

// A cell's type is the one named.
bool IsType(QStringView type, QLatin1StringView name);

// A date serial as a date cell shows it, counted from 1900 (or from 1904 when `date1904`).
QString DateSerialText(double serial, bool date1904 = false);

// Days as an elapsed time shows them in total hours, minutes or seconds (the unit 'h', 'm' or
// 's'): 1.0 is "24:00:00" in hours, as the .xls reading reads it; what is no time as its number.
QString ElapsedTimeText(double days, char unit);

// The text an .xlsx cell shows: its value by its type ("s" an index into the shared strings,
// "d" a date in ISO 8601 text), a number as a date when its style shows dates, counted in the
// workbook's date system (from 1900, or from 1904 when `date1904`).
QString CellText(QStringView type, const QString &value, bool dateStyle,
                 const QStringList &strings, bool date1904 = false);

// The text with its escapes (_x000D_ for a character by its code, the digits in either case)
// decoded; _x005F_ is the escaped underscore that keeps a following "_x" as written, and
// _x0000_ (a NUL) is left out.
QString UnescapedText(const QString &text);

// A cell holds at most this many characters, as in a spreadsheet program; a longer text makes
// the workbook too large to read.
constexpr qsizetype CellTextLimit = 32767;
// A text as written may take seven characters for each of them (each an escape).
constexpr qsizetype WrittenTextLimit = 7 * CellTextLimit;
// What the cells and shared strings of one reading may keep, in bytes as they are held.
constexpr qint64 KeptLimit = 384LL * 1024 * 1024;
// What a shared string counts for besides its characters (two bytes each).
constexpr qint64 SharedStringBytes = 24 + 32;

// The text in an allocation of its own size, as a reading counts it: one grown as it was read
// holds room for up to twice its characters, and one decoded from UTF-8 for a character a byte.
QString ExactText(const QString &text);

// White space as XML has it: blank, tab, line feed or carriage return.
inline bool IsXmlSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

// Where `needle` first is in `text`, or -1: the C library's search, several times faster than
// a rolling hash over a whole sheet.
qsizetype Find(QByteArrayView text, QByteArrayView needle);

// How the reading of a part goes.
enum class PartReading { Going, Done, NotPlain, TooLarge, Damaged };

// What a run of white space is cut to: a longer run means nothing between elements and makes
// any text it is in too long anyway.
constexpr qsizetype SpaceRunLimit = 64 * 1024;
// An XML declaration, from its "<?xml" to its "?>", longer than this is none a writer makes and
// makes its part damaged. It is no longer than a run of white space is cut to, so that whether
// a declaration is too long is the same in a part's bytes as in them cut.
constexpr qsizetype DeclarationLimit = 64 * 1024;
static_assert(DeclarationLimit <= SpaceRunLimit);

// The bytes of a part as they unpack, with every run of white space cut to SpaceRunLimit.
class SpaceRuns {
public:
    // The chunk, or its bytes without what runs past the bound (in *scratch).
    QByteArrayView pass(QByteArrayView chunk, QByteArray *scratch);

private:
    qsizetype m_run = 0;
};

// A part's bytes as UTF-8: as they are in a part of UTF-8, read from UTF-16 in a part of UTF-16
// (told by its byte order mark, or by how the '<' that starts it is written, in either byte
// order); a workbook's XML is in no other encoding. An XML declaration that names another
// encoding than the part's, bytes that are no UTF-8 in a part of UTF-8, a surrogate out of its
// pair in one of UTF-16, a part that ends inside a character, or a declaration that is not one
// XML 1.0 allows (its version, then its encoding and standalone, each optional, once and in that
// order) or longer than DeclarationLimit, make the part damaged. The stage alone reads the
// declaration: the XML readers and the markup count then read one text, whatever the
// declaration says.
class PartEncoding {
public:
    // Going, with the part's text so far in *text (none while what it is written in is not yet
    // told), or damaged.
    PartReading add(QByteArrayView chunk, QByteArrayView *text);
    // The part has ended: what was held back, or damaged.
    PartReading finish(QByteArrayView *text);

private:
    enum class Form : quint8 { Undecided, Utf8, Utf16 };
    PartReading decide(bool ended, QByteArrayView *text);
    PartReading widen(QByteArrayView bytes, QByteArrayView *text);

    Form m_form = Form::Undecided;
    QByteArray m_held;
    // The bytes held when they were last looked at, undecided.
    qsizetype m_looked = 0;
    Utf8Check m_utf8;
    Utf16Reading m_utf16{false};
    QByteArray m_text;
};

// The whole of `bytes` as the encoding stage gives them; nothing when it refuses them.
std::optional<QByteArray> StageText(QByteArrayView bytes);

// The XML reader reads what it is given as UTF-8, whatever a declaration in it says: it is given
// the encoding stage's text only, never bytes it would decode by itself.
void ReadAsStageText(QXmlStreamReader &reader);

// The part, from its start to past its XML declaration, is one the encoding stage reads as the
// UTF-8 it is written in: no mark of another encoding, and a declaration that names UTF-8 or
// none.
bool IsUtf8Part(QByteArrayView start);

// The markup of a part (in UTF-8) counted as it unpacks, before the XML reader sees it. The XML
// reader spends on a start tag more than its length says (it compares each attribute's name
// with every other's, and their namespaces where the names are the same, and looks each prefix
// up among all the namespace declarations in force, each comparison as long as what it compares)
// and keeps what the elements open declare: a start tag of more than thousands of attributes
// or a few hundred declarations, more declarations in force than that or of more than a few
// MiB, elements nested deeper than thousands or of names longer than 1 KiB make the part too
// large before it reaches the XML reader; a document type, or markup the count can tell is not
// well formed, makes it damaged. Every token counts (elements, attributes, declarations,
// processing instructions, comments, CDATA sections), and what the XML reader spends on
// comparing attributes and looking prefixes up besides: by the comparisons, and by the bytes
// they may compare. Character and entity references are counted apart, by the tag they go
// with, since what they cost depends on whether a reading keeps them.
class MarkupCount {
public:
    // The references are kept by the tag they go with, for takeReferences, only `byTag`.
    explicit MarkupCount(bool byTag) : m_byTag(byTag) {}

    // Going, too large or damaged.
    PartReading add(QByteArrayView chunk);
    qint64 tokens() const
    {
        return m_tokens + m_pairs / PairsPerToken + m_lookedAt / LookedAtPerToken
            + m_compared / ComparedPerToken;
    }
    // The namespace declarations in the bytes so far.
    qint64 declarations() const { return m_declarationsSeen; }
    // The character and entity references in the bytes so far.
    qint64 references() const { return m_references; }

    // The references of a tag: those in the text before it (since the tag before it, or since
    // that text's references were taken) and those in its attribute values. A tag is told by
    // its place among the part's tags, counted as the XML reader gives them: a start tag and an
    // end tag each one, the tag of an empty element two (its start, then its end).
    struct TagReferences {
        qint64 inText = 0;
        qint64 inAttributes = 0;
    };
    // The references of the tag at `tag`, once: the tags are taken in their order.
    TagReferences takeReferences(qint64 tag)
    {
        return m_pending.empty() || m_pending.front().tag > tag ? TagReferences()
                                                                : takePending(tag);
    }
    // The whole tags so far.
    qint64 tags() const { return m_tags; }
    // The references in the text after the last whole tag, once: those in the rest of that
    // text go with the tag that ends it.
    qint64 takeTrailingReferences() { return std::exchange(m_textReferences, 0); }

private:
    // A token costs the XML reader as much as some eight comparisons of attribute names, 128
    // declarations looked at or 256 bytes of names compared.
    static constexpr qint64 PairsPerToken = 8;
    static constexpr qint64 LookedAtPerToken = 128;
    static constexpr qint64 ComparedPerToken = 256;
    enum class State : quint8 {
        Text,
        Markup,
        EndTag,
        Instruction,
        Declaration,
        Comment,
        Section,
        Name,
        Tag,
        Slash,
        AttributeName,
        AfterAttributeName,
        Equals,
        Value,
    };
    // An element open that declares namespaces: its depth, its declarations and their bytes,
    // and the longest namespace in force inside it.
    struct Declaring {
        qsizetype depth;
        qint64 declarations;
        qint64 bytes;
        qint64 longest;
    };
    // Moves `at` past the end of a comment, processing instruction or CDATA section (a '>'
    // after `marks` bytes `mark`); false when the bytes end before it.
    bool skipTo(const char *&at, const char *end, char mark, int marks);
    PartReading endAttribute();
    PartReading endStartTag(bool selfClosing);
    // A tag is whole: one of the XML reader's tags, or two for an empty element's.
    void endTag(int given)
    {
        if (m_textReferences > 0 || m_attributeReferences > 0)
            pend();
        m_tags += given;
    }
    // The references since the tag before are the tag's, taken from the pending ones.
    void pend();
    TagReferences takePending(qint64 tag);

    State m_state = State::Text;
    // The marks that end the bytes so far ('-' of a comment's end, ...); the characters after
    // "<!" so far.
    int m_marks = 0;
    QByteArray m_declaration;
    char m_quote = 0;
    // The start tag being read: its name's length and its prefix's (-1 for none), attributes,
    // declarations, prefixed attributes with their prefixes' bytes and the pairs of them, the
    // bytes of its declarations and the longest namespace it declares; the attribute being
    // read: the first bytes of its name, its length, its prefix's (-1 for none), whether it
    // declares a namespace and the bytes of the namespace so far.
    qsizetype m_name = 0;
    qsizetype m_namePrefix = -1;
    qint64 m_attributes = 0;
    qint64 m_declarations = 0;
    qint64 m_prefixed = 0;
    qint64 m_prefixedBytes = 0;
    qint64 m_prefixedPairs = 0;
    qint64 m_declared = 0;
    qint64 m_longest = 0;
    char m_attributeStart[6] = {};
    qsizetype m_attributeName = 0;
    qsizetype m_attributePrefix = -1;
    bool m_attributeDeclares = false;
    qint64 m_value = 0;
    // How deep the elements open nest, those of them that declare namespaces, and the
    // declarations in force with their bytes (those of the start tag being read among them).
    qsizetype m_depth = 0;
    std::vector<Declaring> m_declaring;
    qint64 m_inForce = 0;
    qint64 m_bytesInForce = 0;
    qint64 m_tokens = 0;
    qint64 m_references = 0;
    // The whole tags so far, the references since the last one in text and in the attribute
    // values of the tag being read, and those of the whole tags not yet taken (only tags with
    // references), oldest first.
    bool m_byTag;
    qint64 m_tags = 0;
    qint64 m_textReferences = 0;
    qint64 m_attributeReferences = 0;
    struct Pending {
        qint64 tag;
        TagReferences references;
    };
    std::deque<Pending> m_pending;
    // The pairs of attributes compared, the declarations looked at, and the bytes of names and
    // namespaces those comparisons may compare.
    qint64 m_pairs = 0;
    qint64 m_lookedAt = 0;
    qint64 m_compared = 0;
    qint64 m_declarationsSeen = 0;
};

// What the markup of a part may count besides the content the reading takes, when the reading
// has kept `kept` things (cells, strings, styles, relationships): a few million tokens whatever
// it keeps (about a second of the XML reader), and for each thing kept far more besides.
qint64 TokenAllowance(qint64 kept);

// Where a part's elements that a reading takes are: each by its local name and the position of
// its parent in the list (-1 for the part's root element), all in the part's own namespace
// (that of package relationships, or SpreadsheetML in its transitional or strict form). An
// element placed as `content` (a cell's formula, a text run's formatting) is not read, but it
// and all it holds are the part's content as much as what is read. Text directly in a placed
// element is content only where it is `text` (a value, a string's text); elsewhere (between
// rows, in the sheet data outside a cell) no reading keeps it.
struct XmlPlace {
    QStringView name;
    int parent;
    bool content = false;
    bool text = false;
};
struct XmlLayout {
    bool packageRelations;
    std::vector<XmlPlace> places;
    // A root of another namespace read in the first place's stead, none when empty.
    QStringView otherRootSpace = {};
    QStringView otherRoot = {};
};

// A part's XML read as it unpacks: every token goes to `token` as soon as it is complete. A
// document type is damage (no spreadsheet program writes one, and its entities could multiply
// a small part a millionfold); so is XML that is not well formed. A token whose input keeps
// growing past a few MiB (a text far past a cell's limit) is too large; so is one whose markup
// the count refuses before the XML reader sees it. What the layout places, and what its
// content elements hold, is the part's content, bounded by the part's bytes; the rest of the
// markup (what is passed over, text no reading keeps, and what the XML reader spends besides
// the tokens themselves) may cost no more than the allowance for what the reading keeps
// (`kept`: its cells, strings or styles so far), since the XML reader takes as long over an
// element it skips as over a cell. Text earns no allowance, however long: a run of it that no
// reading keeps and that is not white space only costs a token, and so does each character or
// entity reference in it or in the attribute values of an element passed over. A reference in
// content (a value, a string's text, what a content element holds, the attribute values of a
// placed element) is content, paid for by its bytes as the text it stands for is.
// Only the elements the layout places reach `token` (their starts, ends and the text directly
// in them); any other element, of another namespace or out of its place (extLst among them),
// is passed over whole. Of a markup-compatibility block the first choice whose required
// namespaces are all the reading's own (by the declarations in force where it stands, the
// nearest first) is read as if in the block's place, else its fallback.
class XmlChunks {
public:
    using Token = std::function<PartReading(QXmlStreamReader &)>;
    using Kept = std::function<qint64()>;
    XmlChunks(const XmlLayout &layout, Token token, Kept kept)
        : m_layout(layout), m_token(std::move(token)), m_kept(std::move(kept))
    {
        ReadAsStageText(m_reader);
    }

    PartReading add(QByteArrayView chunk);
    // The part has ended.
    PartReading finish();

private:
    // An element the reading is inside: a placed one, a markup-compatibility block (whether a
    // branch of it was taken) or the branch taken; with the place the reading is in inside it
    // (its own, or its parent's for a block or branch).
    struct Open {
        enum class Kind : quint8 { Placed, Block, Branch } kind;
        int place = -1;
        bool taken = false;
    };
    // The part's text read on from where it was.
    PartReading read(QByteArrayView text);
    PartReading drain();
    // The markup besides the content is more than allowed, when the text given to the XML
    // reader may yet bring `credit` tokens of content.
    bool overAllowance(qint64 credit);
    // The element that starts is one the reading takes (passed on), or opens a block or branch
    // the reading goes into; else it is skipped whole, as content or not.
    enum class Entry : quint8 { Entered, Skipped, Content };
    Entry enter(QXmlStreamReader &reader);
    bool compatibility(QXmlStreamReader &reader);
    // The place the reading is in: that of the innermost placed element, -1 at the root.
    int place() const { return m_open.empty() ? -1 : m_open.back().place; }
    // Text where the reading is, directly in it, is content.
    bool inContent() const;
    // The references of the tag the XML reader gives: those in the text before it are charged
    // unless that text is content; those in its attribute values are given back.
    qint64 takeReferences();
    // The namespace a prefix stands for where the reading is.
    QString namespaceOf(QStringView prefix) const;
    // The namespace declarations of the element that starts, or of those that end down to the
    // depth.
    void declare();
    void undeclare(int depth);
    // The declarations of the element that starts, counted among those given. While the
    // markup count has seen no more declarations than the XML reader gave, the element it
    // gives declares none and need not be asked, which costs as much as reading it.
    qsizetype declarationsGiven();

    const XmlLayout &m_layout;
    Token m_token;
    Kept m_kept;
    QXmlStreamReader m_reader;
    PartEncoding m_encoding;
    SpaceRuns m_spaces;
    QByteArray m_scratch;
    MarkupCount m_markup{true};
    qint64 m_sinceToken = 0;
    qint64 m_allowed = 0;
    // The tokens of content so far, as the markup count counts them: the elements read or
    // skipped as content with their attributes. The runs of text no reading keeps, which the
    // markup count does not count.
    qint64 m_content = 0;
    qint64 m_unkeptText = 0;
    // The references no reading keeps, and the tags the XML reader has given.
    qint64 m_unkeptReferences = 0;
    qint64 m_tags = 0;
    int m_depth = 0;
    // How deep the reading is inside an element it skips (0 outside one), and whether that
    // element is content.
    int m_skipping = 0;
    bool m_skippingContent = false;
    std::vector<Open> m_open;
    // The namespaces the prefixes stand for, the innermost declaration last; and the prefixes
    // declared in order, with the depth of their element.
    QHash<QString, std::vector<QString>> m_prefixes;
    std::vector<std::pair<int, QString>> m_declared;
    qint64 m_declarationsGiven = 0;
    // The element that starts declares namespaces.
    bool m_declares = false;
    bool m_rootEnded = false;
    PartReading m_state = PartReading::Going;
};

// The namespace is SpreadsheetML's, in its transitional or strict form; that of the
// relationships of office documents, in either form.
bool IsSpreadsheet(QStringView space);
bool IsOfficeRelationships(QStringView space);

// The layouts of the parts a reading takes.
const XmlLayout &RelationshipsLayout();
const XmlLayout &WorkbookLayout();
const XmlLayout &SharedStringsLayout();
const XmlLayout &StylesLayout();
const XmlLayout &WorksheetLayout();

// Where the cells of a sheet go, by the rules a spreadsheet program reads them with: a row
// without its number follows the row before it, a cell without its reference the cell before
// it in its row. Only columns A to IV are kept, texts up to a cell's limit, and cells and
// texts up to what a reading may keep (counted from what the shared strings keep). Dates count
// from 1904 when `date1904`.
class SheetCellSink {
public:
    // How each cell style (by position) shows a number; a style not listed as a number.
    SheetCellSink(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
                  qint64 kept, bool date1904);

    // A row starts; `number` is its row attribute (empty when it has none).
    void startRow(QByteArrayView number);
    void startRow(QStringView number);
    // The place of a cell with the reference (empty when it has none): {row, column}, or a
    // column of -1 when the reference names no cell.
    std::pair<int, int> place(QByteArrayView reference);
    std::pair<int, int> place(QStringView reference);
    // Keeps a cell's text: going on, too large when the sheet is too large to keep, damaged
    // when a shared string's index names none of the book's shared strings.
    PartReading add(std::pair<int, int> place, QStringView type, const QString &value,
                    int style);
    // A cell that shows a text at the place: past the kept columns, only its row counts.
    bool reach(std::pair<int, int> place);
    SheetCells take() { return std::move(m_cells); }
    // The cells kept or reached so far.
    qint64 placed() const { return m_placed; }

private:
    // What the strings and cells keep is within the limit.
    bool kept() const;
    std::pair<int, int> placeAt(int row, int column, bool referenced);
    // A number of a date style as the cells keep it: the same day or time as a serial of the
    // 1900 system, or the number it is when it is no date.
    std::pair<double, SheetCells::Shown> dateCell(double serial, SheetCells::Shown shown) const;

    const QList<SheetCells::Shown> &m_numberStyles;
    const QStringList &m_strings;
    qint64 m_stringsKept;
    bool m_date1904;
    int m_row = -1;
    int m_column = -1;
    qint64 m_placed = 0;
    SheetCells m_cells;
};

// The reading of a worksheet part chunk by chunk, ending at the end of its sheet data: what
// follows it is not read.
class SheetPartReading {
public:
    virtual ~SheetPartReading() = default;
    virtual PartReading add(QByteArrayView chunk) = 0;
    // The part has ended.
    virtual PartReading finish() = 0;
    virtual SheetCells take() = 0;
};

// The readings behind ReadXmlSheet and ReadPlainSheet; `kept` is what the shared strings
// already keep.
std::unique_ptr<SheetPartReading>
XmlSheetReading(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
                qint64 kept, bool date1904);
std::unique_ptr<SheetPartReading>
PlainSheetReading(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
                  qint64 kept, bool date1904);

// The cells of a whole worksheet part as `reading` reads it, given in chunks of `chunk` bytes;
// nothing when the reading does not end with the sheet data read.
std::optional<SheetCells> ReadSheetPart(SheetPartReading &reading, QByteArrayView xml,
                                        qsizetype chunk = 4096);

// The cells of a whole .xlsx worksheet part, with how the workbook's cell styles show numbers,
// shared strings and date system. ReadXmlSheet reads any well-formed part (nothing when it is
// not); ReadPlainSheet reads a part written the usual way, to the same cells, and gives nothing
// for any other. Both read the part in small chunks.
std::optional<SheetCells> ReadXmlSheet(const QByteArray &xml,
                                       const QList<SheetCells::Shown> &numberStyles,
                                       const QStringList &strings, bool date1904 = false);
std::optional<SheetCells> ReadPlainSheet(QByteArrayView xml,
                                         const QList<SheetCells::Shown> &numberStyles,
                                         const QStringList &strings, bool date1904 = false);

} // namespace excel
