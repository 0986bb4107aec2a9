#include "data/schema/database_schema.h"

#include "data/schema/bill_line_times.h"
#include "data/schema/triggered_sms_templates.h"

namespace {

// Schema versions of the files; raise one when its tables or columns change.
// Main 2: purchase lines, stock movements, open lines, points goods, staff, commission.
// Main 3: default texts for the empty triggered-SMS templates.
// Main 4: members indexed by telephone (dh).
// Main 5: members by name and bills by czy, for matching bills to members by name.
// Main 6: the time of each bill line (xfsp.sj); older lines take their bill's time.
// Main 7: goods numbers and bar codes indexed without case.
// Main 8: commission rows indexed for their totals by period, bills by number with their
// account mark.
constexpr int MainVersion = 8;
constexpr int WxVersion = 1;
constexpr int MsgLibVersion = 1;
constexpr int HolidayVersion = 1;
constexpr int AssistVersion = 1;

DatabaseFileSchema build(DatabaseFile file, const char16_t *fileName, qint32 applicationId,
                         int version, std::vector<TableDefinition> tables,
                         std::function<void(QSqlDatabase &, const QDateTime &)> fill,
                         std::vector<UpgradeStep> upgrades = {})
{
    DatabaseFileSchema schema;
    schema.file = file;
    schema.fileName = QString::fromUtf16(fileName);
    schema.applicationId = applicationId;
    schema.version = version;
    schema.tables = std::move(tables);
    schema.fillTemplate = std::move(fill);
    schema.upgrades = std::move(upgrades);
    return schema;
}

const std::vector<DatabaseFileSchema> &schemas()
{
    // Application ids: "TLV" followed by the file's number.
    static const std::vector<DatabaseFileSchema> all = {
        build(DatabaseFile::Main, u"netlkt.dll", 0x544c5601, MainVersion, MainTables(),
              FillMainTemplate,
              {{3, FillEmptyTriggeredSmsTemplates}, {6, StampOldBillLines}}),
        build(DatabaseFile::Wx, u"netlktwx.dll", 0x544c5602, WxVersion, WxTables(), nullptr),
        build(DatabaseFile::MsgLib, u"msglib.dll", 0x544c5603, MsgLibVersion, MsgLibTables(),
              FillMsgLibTemplate),
        build(DatabaseFile::Holiday, u"FeastDay.dll", 0x544c5604, HolidayVersion,
              HolidayTables(), FillHolidayTemplate),
        build(DatabaseFile::Assist, u"Assist.dll", 0x544c5605, AssistVersion, AssistTables(),
              FillAssistTemplate),
    };
    return all;
}

} // namespace

const TableDefinition *DatabaseFileSchema::findTable(const QString &table) const
{
    for (const TableDefinition &definition : tables) {
        if (definition.name.compare(table, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

const DatabaseFileSchema &SchemaOf(DatabaseFile file)
{
    return schemas().at(static_cast<std::size_t>(file));
}

const std::vector<DatabaseFile> &AllDatabaseFiles()
{
    static const std::vector<DatabaseFile> files = {
        DatabaseFile::Main, DatabaseFile::Wx, DatabaseFile::MsgLib, DatabaseFile::Holiday,
        DatabaseFile::Assist,
    };
    return files;
}

std::optional<ColumnKind> ColumnKindOf(DatabaseFile file, const QString &table,
                                       const QString &column)
{
    const TableDefinition *definition = SchemaOf(file).findTable(table);
    if (!definition)
        return std::nullopt;
    const ColumnDefinition *found = definition->findColumn(column);
    if (!found)
        return std::nullopt;
    return found->kind;
}

namespace {

// What `traitOf` says of a result column: of its column in the first hinted table that has
// one, else of every column of that name in the file when they all agree.
template <class TraitOf>
auto resultColumnTrait(DatabaseFile file, const QStringList &tableHints, const QString &column,
                       TraitOf traitOf) -> std::optional<decltype(traitOf(ColumnDefinition()))>
{
    const DatabaseFileSchema &schema = SchemaOf(file);
    for (const QString &table : tableHints) {
        const TableDefinition *definition = schema.findTable(table);
        if (const ColumnDefinition *found = definition ? definition->findColumn(column) : nullptr)
            return traitOf(*found);
    }
    std::optional<decltype(traitOf(ColumnDefinition()))> agreed;
    for (const TableDefinition &table : schema.tables) {
        const ColumnDefinition *found = table.findColumn(column);
        if (!found)
            continue;
        if (agreed && *agreed != traitOf(*found))
            return std::nullopt;
        agreed = traitOf(*found);
    }
    return agreed;
}

} // namespace

std::optional<ColumnKind> ResultColumnKind(DatabaseFile file, const QStringList &tableHints,
                                           const QString &column)
{
    return resultColumnTrait(file, tableHints, column,
                             [](const ColumnDefinition &found) { return found.kind; });
}

bool ResultColumnIsFreeText(DatabaseFile file, const QStringList &tableHints,
                            const QString &column)
{
    return resultColumnTrait(file, tableHints, column,
                             [](const ColumnDefinition &found) { return found.freeText; })
        .value_or(false);
}
