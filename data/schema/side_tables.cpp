// Tables of the smaller files: message logs, phrases, holidays and number regions.
#include "data/schema/database_schema.h"

using namespace schema_columns;

namespace {

// The header layout that yysend and wxsend share; only the name of the fourth column differs
// ("sendpath" or "sendtit"). The index name starts with the table name, so the two tables built
// here get different index names in the same file.
TableDefinition sendHeader(const QString &name, const QString &pathColumn)
{
    // The table's since and each column's since stay at their default of 1, so every column here
    // is part of the table when it is first created.
    return TableDefinition{
        name,
        {
            AutoNumber(QStringLiteral("id")),
            IntegerColumn(QStringLiteral("phonenum")),
            IntegerColumn(QStringLiteral("sendnum")),
            TextColumn(pathColumn),
            TextColumn(QStringLiteral("SendType")),
            IntegerColumn(QStringLiteral("oknum")),
            IntegerColumn(QStringLiteral("wrongnum")),
            FreeText(TextColumn(QStringLiteral("sendconn"))),
            DateTimeColumn(QStringLiteral("dstime")),
            IntegerColumn(QStringLiteral("isvalid")),
            // The writers leave it out: the row's own time of writing.
            StampColumn(QStringLiteral("sendtime")),
        },
        {IndexDefinition{name + QStringLiteral("_sendtime"), {QStringLiteral("sendtime")}, 1}},
    };
}

// The detail layout of all three send tables' details. Each one is indexed on logId under a name
// that starts with its own table name.
TableDefinition sendDetail(const QString &name)
{
    return TableDefinition{
        name,
        {
            AutoNumber(QStringLiteral("id")),
            IntegerColumn(QStringLiteral("logId")),
            TextColumn(QStringLiteral("phonenum")),
            TextColumn(QStringLiteral("PhoneS")),
            TextColumn(QStringLiteral("Response")),
        },
        {IndexDefinition{name + QStringLiteral("_logId"), {QStringLiteral("logId")}, 1}},
    };
}

} // namespace

// The tables come in pairs, header first. HYsend is written out rather than built by sendHeader
// because its columns differ: two phone and count pairs, a text IsValid, and rid and rcode.
std::vector<TableDefinition> WxTables()
{
    return {
        sendHeader(QStringLiteral("yysend"), QStringLiteral("sendpath")),
        sendDetail(QStringLiteral("yysenddetail")),
        TableDefinition{
            QStringLiteral("HYsend"),
            {
                AutoNumber(QStringLiteral("id")),
                TextColumn(QStringLiteral("phonecy")),
                IntegerColumn(QStringLiteral("cynum")),
                TextColumn(QStringLiteral("phonept")),
                IntegerColumn(QStringLiteral("ptnum")),
                FreeText(TextColumn(QStringLiteral("tipconn"))),
                DateTimeColumn(QStringLiteral("dstime")),
                TextColumn(QStringLiteral("SendType")),
                TextColumn(QStringLiteral("IsValid")),
                TextColumn(QStringLiteral("rid")),
                TextColumn(QStringLiteral("rcode")),
                StampColumn(QStringLiteral("sendtime")),
            },
            {IndexDefinition{QStringLiteral("HYsend_sendtime"), {QStringLiteral("sendtime")}, 1}},
        },
        sendDetail(QStringLiteral("HYsenddetail")),
        sendHeader(QStringLiteral("wxsend"), QStringLiteral("sendtit")),
        sendDetail(QStringLiteral("wxsenddetail")),
    };
}

// ChildDir is a NameColumn, so it is declared COLLATE NOCASE. FillMsgLibTemplate fills dtable with
// '@'-prefixed folder names and fills msgc with DirInfo paths built from them. Neither table has
// an index.
std::vector<TableDefinition> MsgLibTables()
{
    return {
        TableDefinition{
            QStringLiteral("dtable"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("FatherDir")),
                NameColumn(QStringLiteral("ChildDir")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("msgc"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("DirInfo")),
                FreeText(TextColumn(QStringLiteral("conn"))),
                FreeText(TextColumn(QStringLiteral("conn2"))),
            },
            {},
        },
    };
}

// One row per holiday, with FeastMonth and FeastDate as plain integers, filled by
// FillHolidayTemplate.
std::vector<TableDefinition> HolidayTables()
{
    return {
        TableDefinition{
            QStringLiteral("FeastDay"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("FeastName")),
                TextColumn(QStringLiteral("feastType")),
                IntegerColumn(QStringLiteral("FeastMonth")),
                IntegerColumn(QStringLiteral("FeastDate")),
            },
            {},
        },
    };
}

// There are two single-column indexes, one on phone and one on code. FillAssistTemplate fills the
// table either from the region rows file or with rows whose phone is empty and whose code holds an
// area code.
std::vector<TableDefinition> AssistTables()
{
    return {
        TableDefinition{
            QStringLiteral("zphone"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("phone")),
                TextColumn(QStringLiteral("code")),
                TextColumn(QStringLiteral("province")),
                TextColumn(QStringLiteral("city")),
                TextColumn(QStringLiteral("cardtype")),
            },
            {
                IndexDefinition{QStringLiteral("zphone_phone"), {QStringLiteral("phone")}, 1},
                IndexDefinition{QStringLiteral("zphone_code"), {QStringLiteral("code")}, 1},
            },
        },
    };
}
