// Tables of the account's main file "netlkt.dll".
#include "data/schema/database_schema.h"

using namespace schema_columns;

namespace {

// Builds an index present since the first schema version. The number after the columns is the
// version that brought an index, as the explicit ones show: Custom_dh has 4 and the case-free spxx
// indexes have 7, matching the main version list. An index added later must be written as an
// IndexDefinition with its own version instead of through this helper.
IndexDefinition index(const QString &name, const QStringList &columns)
{
    return IndexDefinition{name, columns, 1};
}

// Builds the member table. Only bz and txdz are marked free text here. bz is free text in every
// table of this file that has it, so ResultColumnIsFreeText says yes for a bz result column even
// without a table hint. A new bz added without FreeText would make that unhinted answer false for
// every table.
TableDefinition memberTable()
{
    // The sj, lid and hykh indexes date from version 1; Custom_dh came with version 4 and
    // Custom_khmc with version 5.
    return TableDefinition{
        QStringLiteral("Custom"),
        {
            AutoNumber(QStringLiteral("ID")),
            IntegerColumn(QStringLiteral("lid")),
            TextColumn(QStringLiteral("lidtext")),
            TextColumn(QStringLiteral("khmc")),
            TextColumn(QStringLiteral("jm")),
            TextColumn(QStringLiteral("sj")),
            TextColumn(QStringLiteral("sj2")),
            DateTimeColumn(QStringLiteral("sr")),
            DateTimeColumn(QStringLiteral("hydq")),
            TextColumn(QStringLiteral("jsr")),
            TextColumn(QStringLiteral("xb")),
            DateTimeColumn(QStringLiteral("ctime")),
            TextColumn(QStringLiteral("khxj")),
            FreeText(TextColumn(QStringLiteral("bz"))),
            TextColumn(QStringLiteral("zpxx")),
            TextColumn(QStringLiteral("gsmc")),
            TextColumn(QStringLiteral("dh")),
            FreeText(TextColumn(QStringLiteral("txdz"))),
            TextColumn(QStringLiteral("zy")),
            TextColumn(QStringLiteral("qq")),
            TextColumn(QStringLiteral("email")),
            TextColumn(QStringLiteral("khlx")),
            TextColumn(QStringLiteral("ly")),
            DateTimeColumn(QStringLiteral("zdysj")),
            DateTimeColumn(QStringLiteral("zdysj1")),
            DateTimeColumn(QStringLiteral("zdysj2")),
            DateTimeColumn(QStringLiteral("zdysj3")),
            TextColumn(QStringLiteral("hy")),
            TextColumn(QStringLiteral("sfz")),
            TextColumn(QStringLiteral("ywy")),
            TextColumn(QStringLiteral("zw")),
            TextColumn(QStringLiteral("ch")),
            TextColumn(QStringLiteral("gjz")),
            YesNoColumn(QStringLiteral("iswk")),
            TextColumn(QStringLiteral("hykh")),
            TextColumn(QStringLiteral("klx")),
            TextColumn(QStringLiteral("xflx")),
            TextColumn(QStringLiteral("kmc")),
            // Card password; wide enough for a salted hash.
            TextColumn(QStringLiteral("khmm")),
            IntegerColumn(QStringLiteral("hyjf")),
            MoneyColumn(QStringLiteral("knje")),
            MoneyColumn(QStringLiteral("hyje")),
            DateTimeColumn(QStringLiteral("xfsj")),
            TextColumn(QStringLiteral("gly")),
            TextColumn(QStringLiteral("khzt")),
            TextColumn(QStringLiteral("zmm")),
        },
        {
            index(QStringLiteral("Custom_sj"), {QStringLiteral("sj")}),
            index(QStringLiteral("Custom_lid"), {QStringLiteral("lid")}),
            index(QStringLiteral("Custom_hykh"), {QStringLiteral("hykh")}),
            // The call window looks a caller up by mobile or by telephone.
            IndexDefinition{QStringLiteral("Custom_dh"), {QStringLiteral("dh")}, 4},
            // Bills are matched to members by name in the member lists.
            IndexDefinition{QStringLiteral("Custom_khmc"), {QStringLiteral("khmc")}, 5},
        },
    };
}

// Builds a group table of the given name with ID, FatherID and groupName. The index name is made
// from the table name, so Customergroup and spgroup, both built here, get distinct index names
// within the one file.
TableDefinition groupTable(const QString &name)
{
    return TableDefinition{
        name,
        {
            AutoNumber(QStringLiteral("ID")),
            IntegerColumn(QStringLiteral("FatherID")),
            NameColumn(QStringLiteral("groupName")),
        },
        {index(name + QStringLiteral("_FatherID"), {QStringLiteral("FatherID")})},
    };
}

// The ctime of ldxx is a DateTimeColumn like every other ctime in this file, so a ctime result
// column has one kind even without a table hint. Giving any of them another kind would leave the
// unhinted lookup with no kind.
TableDefinition callTable()
{
    // timeld, timejt and timelen are TextColumns, so FieldText shows them exactly as stored; only
    // ctime goes through the date-time reading.
    return TableDefinition{
        QStringLiteral("ldxx"),
        {
            AutoNumber(QStringLiteral("id")),
            DateTimeColumn(QStringLiteral("ctime")),
            TextColumn(QStringLiteral("phone")),
            TextColumn(QStringLiteral("phone1")),
            TextColumn(QStringLiteral("ztype")),
            TextColumn(QStringLiteral("qy")),
            TextColumn(QStringLiteral("timeld")),
            TextColumn(QStringLiteral("timejt")),
            TextColumn(QStringLiteral("timelen")),
            TextColumn(QStringLiteral("lyfilename")),
            TextColumn(QStringLiteral("ldmc")),
            TextColumn(QStringLiteral("ldxm")),
            TextColumn(QStringLiteral("ldgh")),
            FreeText(TextColumn(QStringLiteral("bz"))),
            TextColumn(QStringLiteral("KEYstr")),
        },
        {
            index(QStringLiteral("ldxx_ctime"), {QStringLiteral("ctime")}),
            index(QStringLiteral("ldxx_phone"), {QStringLiteral("phone")}),
        },
    };
}

// phonenum is an IntegerColumn in sendlog and dssend but a TextColumn in senddetail and
// dssenddetail. Without a hint naming one of these tables, ResultColumnKind finds the kinds
// disagree and gives nothing. senddetail is indexed by logId and dssenddetail by dsid.
std::vector<TableDefinition> smsLogTables()
{
    // sendconn is free text in all four tables that have it, so, like bz, it reads as free text
    // even without a hint.
    return {
        TableDefinition{
            QStringLiteral("sendlog"),
            {
                AutoNumber(QStringLiteral("id")),
                TextColumn(QStringLiteral("type")),
                DateTimeColumn(QStringLiteral("sendtime")),
                IntegerColumn(QStringLiteral("phonenum")),
                IntegerColumn(QStringLiteral("sendnum")),
                IntegerColumn(QStringLiteral("oknum")),
                IntegerColumn(QStringLiteral("wrongnum")),
                FreeText(TextColumn(QStringLiteral("sendconn"))),
                IntegerColumn(QStringLiteral("SendType")),
            },
            {index(QStringLiteral("sendlog_sendtime"), {QStringLiteral("sendtime")})},
        },
        TableDefinition{
            QStringLiteral("senddetail"),
            {
                AutoNumber(QStringLiteral("id")),
                IntegerColumn(QStringLiteral("logId")),
                TextColumn(QStringLiteral("phonenum")),
                TextColumn(QStringLiteral("Response")),
                FreeText(TextColumn(QStringLiteral("sendconn"))),
                DateTimeColumn(QStringLiteral("CTime")),
            },
            {index(QStringLiteral("senddetail_logId"), {QStringLiteral("logId")})},
        },
        TableDefinition{
            QStringLiteral("dssend"),
            {
                AutoNumber(QStringLiteral("id")),
                IntegerColumn(QStringLiteral("phonenum")),
                IntegerColumn(QStringLiteral("sendnum")),
                IntegerColumn(QStringLiteral("oknum")),
                IntegerColumn(QStringLiteral("wrongnum")),
                FreeText(TextColumn(QStringLiteral("sendconn"))),
                DateTimeColumn(QStringLiteral("dstime")),
                IntegerColumn(QStringLiteral("isvalid")),
                IntegerColumn(QStringLiteral("SendType")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("dssenddetail"),
            {
                AutoNumber(QStringLiteral("id")),
                IntegerColumn(QStringLiteral("dsid")),
                TextColumn(QStringLiteral("phonenum")),
                FreeText(TextColumn(QStringLiteral("sendconn"))),
                TextColumn(QStringLiteral("Response")),
                StampColumn(QStringLiteral("SendTime")),
            },
            {index(QStringLiteral("dssenddetail_dsid"), {QStringLiteral("dsid")})},
        },
        TableDefinition{
            QStringLiteral("receivedMsg"),
            {
                AutoNumber(QStringLiteral("id")),
                TextColumn(QStringLiteral("MsgType")),
                TextColumn(QStringLiteral("Mobile")),
                FreeText(TextColumn(QStringLiteral("MsgBody"))),
                DateTimeColumn(QStringLiteral("ReceiveTime")),
            },
            {},
        },
    };
}

// In syslog, czy and cznr are the only columns of this file built with ShortTextColumn, with
// widths 50 and 255. Only syslog has an index here, on eventdate.
std::vector<TableDefinition> settingsTables()
{
    // Each YesNoColumn here stores 0 or 1 and shows through FieldText as True or False, which
    // StoredFromText accepts back.
    return {
        TableDefinition{
            QStringLiteral("other"),
            {
                AutoNumber(QStringLiteral("ID")),
                YesNoColumn(QStringLiteral("isgj")),
                YesNoColumn(QStringLiteral("isqd")),
                TextColumn(QStringLiteral("gjMSG")),
                TextColumn(QStringLiteral("qdmsg")),
                YesNoColumn(QStringLiteral("isxfdx")),
                TextColumn(QStringLiteral("xfdx")),
                YesNoColumn(QStringLiteral("isjfdx")),
                TextColumn(QStringLiteral("jfdx")),
                YesNoColumn(QStringLiteral("iskkdx")),
                TextColumn(QStringLiteral("kkdx")),
                YesNoColumn(QStringLiteral("isczdx")),
                TextColumn(QStringLiteral("czdx")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("OtherPara"),
            {
                AutoNumber(QStringLiteral("ID")),
                DateTimeColumn(QStringLiteral("sendcc")),
                TextColumn(QStringLiteral("BirthdayMobiles")),
                TextColumn(QStringLiteral("CustomDateMobiles")),
                TextColumn(QStringLiteral("zdyphone1")),
                TextColumn(QStringLiteral("zdyphone2")),
                TextColumn(QStringLiteral("zdyphone3")),
                TextColumn(QStringLiteral("JiFenMobiles")),
                TextColumn(QStringLiteral("BirthDayMSG")),
                TextColumn(QStringLiteral("CustomDateMSG")),
                TextColumn(QStringLiteral("zdymsg1")),
                TextColumn(QStringLiteral("zdymsg2")),
                TextColumn(QStringLiteral("zdymsg3")),
                TextColumn(QStringLiteral("JiFenMSG")),
                TextColumn(QStringLiteral("Birthday2ClientMsg")),
                TextColumn(QStringLiteral("zdymsg1ClientMsg")),
                TextColumn(QStringLiteral("zdymsg2ClientMsg")),
                TextColumn(QStringLiteral("zdymsg3ClientMsg")),
                TextColumn(QStringLiteral("zdymsg4ClientMsg")),
                IntegerColumn(QStringLiteral("BirthdaySendDate")),
                IntegerColumn(QStringLiteral("CustomDateSendDate")),
                IntegerColumn(QStringLiteral("zdySendDate1")),
                IntegerColumn(QStringLiteral("zdySendDate2")),
                IntegerColumn(QStringLiteral("zdySendDate3")),
                IntegerColumn(QStringLiteral("JiFenSendDate")),
                IntegerColumn(QStringLiteral("Birthday2ClientSendDate")),
                IntegerColumn(QStringLiteral("zdymsg1ClientSendDate")),
                IntegerColumn(QStringLiteral("zdymsg2ClientSendDate")),
                IntegerColumn(QStringLiteral("zdymsg3ClientSendDate")),
                IntegerColumn(QStringLiteral("zdymsg4ClientSendDate")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("syslog"),
            {
                AutoNumber(QStringLiteral("id")),
                ShortTextColumn(QStringLiteral("czy"), 50),
                FreeText(ShortTextColumn(QStringLiteral("cznr"), 255)),
                DateTimeColumn(QStringLiteral("eventdate")),
            },
            {index(QStringLiteral("syslog_eventdate"), {QStringLiteral("eventdate")})},
        },
        TableDefinition{
            QStringLiteral("zdy"),
            {
                AutoNumber(QStringLiteral("ID")),
                NameColumn(QStringLiteral("mc")),
            },
            {},
        },
    };
}

// Builds the czyb, qxgroup and qx tables; only qx has an index, on qxd.
std::vector<TableDefinition> operatorTables()
{
    // czymm is read through StoredPasswordMatches: an empty value accepts only an empty typed
    // password, and a value that is not a HashPassword string never matches.
    return {
        TableDefinition{
            QStringLiteral("czyb"),
            {
                AutoNumber(QStringLiteral("ID")),
                NameColumn(QStringLiteral("czyname")),
                // Empty, or a salted hash once the operator has a password.
                TextColumn(QStringLiteral("czymm")),
                TextColumn(QStringLiteral("phone")),
                FreeText(TextColumn(QStringLiteral("address"))),
                FreeText(TextColumn(QStringLiteral("bz"))),
                TextColumn(QStringLiteral("qxz")),
                DateTimeColumn(QStringLiteral("ctime")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("qxgroup"),
            {
                AutoNumber(QStringLiteral("ID")),
                NameColumn(QStringLiteral("qxname")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("qx"),
            {
                AutoNumber(QStringLiteral("ID")),
                IntegerColumn(QStringLiteral("qxd")),
                NameColumn(QStringLiteral("qxgroupname")),
                IntegerColumn(QStringLiteral("qxid")),
                IntegerColumn(QStringLiteral("isok")),
            },
            {index(QStringLiteral("qx_qxd"), {QStringLiteral("qxd")})},
        },
    };
}

// Amounts such as jfje, czje, sjje and oldje are MoneyColumns in units of 1/10000. StoredFromText
// refuses text that Money::tryParse cannot read for them.
std::vector<TableDefinition> cardTables()
{
    // kyhzl's zhje is an IntegerColumn, while the zhje of xfsp, tempxf and temppljh are
    // MoneyColumns. A zhje result column therefore gets a kind only when a hinted table has it;
    // unhinted, the kinds disagree and ResultColumnKind gives nothing.
    return {
        TableDefinition{
            QStringLiteral("hyjf"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("fdid")),
                IntegerColumn(QStringLiteral("sjjf")),
                DateTimeColumn(QStringLiteral("jfrq")),
                TextColumn(QStringLiteral("hymc")),
                TextColumn(QStringLiteral("jftype")),
                FreeText(TextColumn(QStringLiteral("bz"))),
                MoneyColumn(QStringLiteral("jfje")),
            },
            {
                index(QStringLiteral("hyjf_jfrq"), {QStringLiteral("jfrq")}),
                index(QStringLiteral("hyjf_fdid"), {QStringLiteral("fdid")}),
            },
        },
        TableDefinition{
            QStringLiteral("hycz"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("hykh")),
                TextColumn(QStringLiteral("hyid")),
                TextColumn(QStringLiteral("hymc")),
                DateTimeColumn(QStringLiteral("khrq")),
                MoneyColumn(QStringLiteral("czje")),
                MoneyColumn(QStringLiteral("sjje")),
                MoneyColumn(QStringLiteral("oldje")),
                TextColumn(QStringLiteral("czlx")),
                FreeText(TextColumn(QStringLiteral("bz"))),
            },
            {
                index(QStringLiteral("hycz_khrq"), {QStringLiteral("khrq")}),
                index(QStringLiteral("hycz_hyid"), {QStringLiteral("hyid")}),
            },
        },
        TableDefinition{
            QStringLiteral("zkk"),
            {
                AutoNumber(QStringLiteral("ID")),
                NameColumn(QStringLiteral("kmc")),
                TextColumn(QStringLiteral("zkl")),
                IntegerColumn(QStringLiteral("sx")),
                IntegerColumn(QStringLiteral("xx")),
                TextColumn(QStringLiteral("jfbz")),
            },
            {},
        },
        TableDefinition{
            QStringLiteral("kyhzl"),
            {
                AutoNumber(QStringLiteral("ID")),
                NameColumn(QStringLiteral("kmc")),
                TextColumn(QStringLiteral("yhzl")),
                TextColumn(QStringLiteral("yhzlid")),
                IntegerColumn(QStringLiteral("ljxf")),
                IntegerColumn(QStringLiteral("zhje")),
                TextColumn(QStringLiteral("yhl")),
                TextColumn(QStringLiteral("yetx")),
                FreeText(TextColumn(QStringLiteral("yhsm"))),
            },
            {},
        },
    };
}

// spxx has two indexes each on sbh and txm: plain ones from version 1 and case-free ones from
// version 7. StampOldBillLines fills xfsp.sj, added in version 6, from xfxx.xfrq by matching
// xfxx.fdid to xfsp.xfid; both of those columns are indexed here.
std::vector<TableDefinition> salesTables()
{
    // sl is an IntegerColumn in spxx, spjh, spjhxx, spkc and dhsp, but a MoneyColumn in xfsp,
    // tempxf and temppljh, so there it can hold fractions of 1/10000. Without a hint,
    // ResultColumnKind for sl finds disagreeing kinds and gives nothing.
    return {
        TableDefinition{
            QStringLiteral("spxx"),
            {
                AutoNumber(QStringLiteral("ID")),
                IntegerColumn(QStringLiteral("pid")),
                TextColumn(QStringLiteral("lidtext")),
                TextColumn(QStringLiteral("spmc")),
                TextColumn(QStringLiteral("sbh")),
                TextColumn(QStringLiteral("txm")),
                TextColumn(QStringLiteral("jm")),
                TextColumn(QStringLiteral("spdw")),
                TextColumn(QStringLiteral("sgg")),
                MoneyColumn(QStringLiteral("dj")),
                MoneyColumn(QStringLiteral("jhdj")),
                IntegerColumn(QStringLiteral("zgkc")),
                IntegerColumn(QStringLiteral("zdkc")),
                TextColumn(QStringLiteral("zdzk")),
                TextColumn(QStringLiteral("spzk")),
                TextColumn(QStringLiteral("spmm")),
                YesNoColumn(QStringLiteral("cx")),
                TextColumn(QStringLiteral("spys")),
                TextColumn(QStringLiteral("spcm")),
                TextColumn(QStringLiteral("spjj")),
                TextColumn(QStringLiteral("spgys")),
                MoneyColumn(QStringLiteral("spdpj")),
                TextColumn(QStringLiteral("sppp")),
                TextColumn(QStringLiteral("spcj")),
                TextColumn(QStringLiteral("spzp")),
                IntegerColumn(QStringLiteral("sl")),
                TextColumn(QStringLiteral("jzkc")),
                DateTimeColumn(QStringLiteral("createtime")),
            },
            {
                index(QStringLiteral("spxx_pid"), {QStringLiteral("pid")}),
                index(QStringLiteral("spxx_sbh"), {QStringLiteral("sbh")}),
                index(QStringLiteral("spxx_txm"), {QStringLiteral("txm")}),
                // The duplicate checks compare numbers and bar codes without case.
                IndexDefinition{QStringLiteral("spxx_sbh_nocase"), {QStringLiteral("sbh")}, 7,
                                true},
                IndexDefinition{QStringLiteral("spxx_txm_nocase"), {QStringLiteral("txm")}, 7,
                                true},
            },
        },
        groupTable(QStringLiteral("spgroup")),
        TableDefinition{
            QStringLiteral("xfxx"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("hykh")),
                MoneyColumn(QStringLiteral("xfje")),
                DateTimeColumn(QStringLiteral("xfrq")),
                MoneyColumn(QStringLiteral("dzhje")),
                MoneyColumn(QStringLiteral("sdjf")),
                MoneyColumn(QStringLiteral("sdje")),
                FreeText(TextColumn(QStringLiteral("bz"))),
                TextColumn(QStringLiteral("czy")),
                TextColumn(QStringLiteral("czy1")),
                MoneyColumn(QStringLiteral("jsrjf")),
                TextColumn(QStringLiteral("fdid")),
                MoneyColumn(QStringLiteral("je")),
                MoneyColumn(QStringLiteral("xj")),
                MoneyColumn(QStringLiteral("czk")),
                MoneyColumn(QStringLiteral("xyk")),
                MoneyColumn(QStringLiteral("djq")),
                TextColumn(QStringLiteral("xffs")),
                TextColumn(QStringLiteral("jetype")),
                MoneyColumn(QStringLiteral("fkfs")),
                MoneyColumn(QStringLiteral("xjje")),
                YesNoColumn(QStringLiteral("isqk")),
            },
            {
                index(QStringLiteral("xfxx_xfrq"), {QStringLiteral("xfrq")}),
                index(QStringLiteral("xfxx_fdid"), {QStringLiteral("fdid")}),
                // Commission totals without the bills on account look a bill up here alone.
                IndexDefinition{QStringLiteral("xfxx_fdid_isqk"),
                                {QStringLiteral("fdid"), QStringLiteral("isqk")}, 8},
                index(QStringLiteral("xfxx_hykh"), {QStringLiteral("hykh")}),
                IndexDefinition{QStringLiteral("xfxx_czy"), {QStringLiteral("czy")}, 5},
            },
        },
        TableDefinition{
            QStringLiteral("xfsp"),
            {
                AutoNumber(QStringLiteral("ID")),
                TextColumn(QStringLiteral("xfid")),
                TextColumn(QStringLiteral("hykh")),
                TextColumn(QStringLiteral("spid")),
                MoneyColumn(QStringLiteral("dj")),
                MoneyColumn(QStringLiteral("sl")),
                MoneyColumn(QStringLiteral("hjje")),
                TextColumn(QStringLiteral("dzl")),
                MoneyColumn(QStringLiteral("zhje")),
                TextColumn(QStringLiteral("spmc")),
                FreeText(TextColumn(QStringLiteral("bz"))),
                StampColumn(QStringLiteral("sj"), 6),
            },
            {
                index(QStringLiteral("xfsp_xfid"), {QStringLiteral("xfid")}),
                IndexDefinition{QStringLiteral("xfsp_sj"), {QStringLiteral("sj")}, 6},
            },
        },
        TableDefinition{
            QStringLiteral("spjh"),
            {
                AutoNumber(QStringLiteral("ID")),
                DateTimeColumn(QStringLiteral("rq")),
                TextColumn(QStringLiteral("spid")),
                IntegerColumn(QStringLiteral("sl")),
                TextColumn(QStringLiteral("czy")),
                FreeText(TextColumn(QStringLiteral("bz"))),
                TextColumn(QStringLiteral("ztype")),
                TextColumn(QStringLiteral("gys")),
                TextColumn(QStringLiteral("shr")),
                TextColumn(QStringLiteral("jhdh")),
                MoneyColumn(QStringLiteral("heje")),
            },
            {index(QStringLiteral("spjh_rq"), {QStringLiteral("rq")})},
        },
    };
}

// The sale lines being entered and the batch purchase lines being entered share one layout.
TableDefinition openLinesTable(const QString &name, int since)
{
    // tempxf and temppljh both come from this one list, so any column added here appears in both
    // tables. Their dj, sl, hjje and zhje are MoneyColumns, like those of xfsp.
    TableDefinition table{
        name,
        {
            AutoNumber(QStringLiteral("ID")),
            TextColumn(QStringLiteral("spid")),
            TextColumn(QStringLiteral("hykh")),
            TextColumn(QStringLiteral("spmc")),
            MoneyColumn(QStringLiteral("dj")),
            TextColumn(QStringLiteral("dzl")),
            MoneyColumn(QStringLiteral("sl")),
            MoneyColumn(QStringLiteral("hjje")),
            MoneyColumn(QStringLiteral("zhje")),
            FreeText(TextColumn(QStringLiteral("bz"))),
        },
        {},
    };
    // The version comes from the caller; both callers pass 2, the version that brought these
    // tables.
    table.since = since;
    return table;
}

// Takes the definition by value, sets the version that brought it and returns it, so a table can
// be marked inside a braced list.
TableDefinition since(TableDefinition table, int version)
{
    table.since = version;
    return table;
}

// Purchase lines, stock movements, points goods, staff and commission.
std::vector<TableDefinition> stockAndStaffTables()
{
    // Main version 2 brought every table in this list and every index here except
    // xsygj_ctime_shares, which came with version 8.
    constexpr int added = 2;
    // Each table here is marked through since or openLinesTable with added, and the explicit index
    // versions repeat it. A table added here for a later version needs that version instead of
    // added.
    return {
        since(TableDefinition{
                  QStringLiteral("spjhxx"),
                  {
                      AutoNumber(QStringLiteral("ID")),
                      DateTimeColumn(QStringLiteral("rq")),
                      TextColumn(QStringLiteral("spid")),
                      IntegerColumn(QStringLiteral("sl")),
                      TextColumn(QStringLiteral("czy")),
                      MoneyColumn(QStringLiteral("heje")),
                      TextColumn(QStringLiteral("djbh")),
                      TextColumn(QStringLiteral("spmc")),
                      MoneyColumn(QStringLiteral("dj")),
                      // The discount factor as typed ("1", "0.8").
                      TextColumn(QStringLiteral("zk")),
                      FreeText(TextColumn(QStringLiteral("bz"))),
                  },
                  {
                      IndexDefinition{QStringLiteral("spjhxx_djbh"), {QStringLiteral("djbh")},
                                      added},
                      IndexDefinition{QStringLiteral("spjhxx_rq"), {QStringLiteral("rq")}, added},
                  },
              },
              added),
        since(TableDefinition{
                  QStringLiteral("spkc"),
                  {
                      AutoNumber(QStringLiteral("ID")),
                      TextColumn(QStringLiteral("spid")),
                      TextColumn(QStringLiteral("spmc")),
                      IntegerColumn(QStringLiteral("sl")),
                      TextColumn(QStringLiteral("sptype")),
                      TextColumn(QStringLiteral("czy")),
                      DateTimeColumn(QStringLiteral("sptime")),
                      FreeText(TextColumn(QStringLiteral("bz"))),
                  },
                  {
                      IndexDefinition{QStringLiteral("spkc_sptime"), {QStringLiteral("sptime")},
                                      added},
                      IndexDefinition{QStringLiteral("spkc_spid"), {QStringLiteral("spid")}, added},
                  },
              },
              added),
        openLinesTable(QStringLiteral("tempxf"), added),
        openLinesTable(QStringLiteral("temppljh"), added),
        since(TableDefinition{
                  QStringLiteral("dhsp"),
                  {
                      AutoNumber(QStringLiteral("ID")),
                      TextColumn(QStringLiteral("SPID")),
                      TextColumn(QStringLiteral("SPMC")),
                      TextColumn(QStringLiteral("jm")),
                      IntegerColumn(QStringLiteral("sl")),
                      IntegerColumn(QStringLiteral("dhjf")),
                      YesNoColumn(QStringLiteral("iskc")),
                  },
                  {},
              },
              added),
        since(TableDefinition{
                  QStringLiteral("E_Emp_Data"),
                  {
                      AutoNumber(QStringLiteral("ID")),
                      TextColumn(QStringLiteral("Emp_Code")),
                      TextColumn(QStringLiteral("Emp_Name")),
                      TextColumn(QStringLiteral("Emp_Sex")),
                      DateTimeColumn(QStringLiteral("BirthDay")),
                      TextColumn(QStringLiteral("ID_Number")),
                      TextColumn(QStringLiteral("Marr")),
                      TextColumn(QStringLiteral("People")),
                      TextColumn(QStringLiteral("Home")),
                      TextColumn(QStringLiteral("Pol")),
                      TextColumn(QStringLiteral("E_Mail")),
                      TextColumn(QStringLiteral("Tel")),
                      FreeText(TextColumn(QStringLiteral("Addr"))),
                      TextColumn(QStringLiteral("Dept")),
                      TextColumn(QStringLiteral("Job")),
                      TextColumn(QStringLiteral("Place")),
                      MoneyColumn(QStringLiteral("Bas_Wage")),
                      TextColumn(QStringLiteral("Emp_Type")),
                      TextColumn(QStringLiteral("Edu")),
                      TextColumn(QStringLiteral("Spec")),
                      TextColumn(QStringLiteral("Schools")),
                      DateTimeColumn(QStringLiteral("In_Date")),
                      DateTimeColumn(QStringLiteral("Normal_Date")),
                      DateTimeColumn(QStringLiteral("Out_Date")),
                      TextColumn(QStringLiteral("howtocome")),
                      YesNoColumn(QStringLiteral("inorout")),
                      TextColumn(QStringLiteral("ztext")),
                      FreeText(TextColumn(QStringLiteral("zMemo"))),
                      TextColumn(QStringLiteral("Other")),
                      TextColumn(QStringLiteral("Photo")),
                      DateTimeColumn(QStringLiteral("AwokeDate")),
                      DateTimeColumn(QStringLiteral("AwokeMonth")),
                      TextColumn(QStringLiteral("bank_number")),
                      TextColumn(QStringLiteral("bank")),
                      TextColumn(QStringLiteral("xstcl")),
                  },
                  {},
              },
              added),
        since(TableDefinition{
                  QStringLiteral("yggztemp"),
                  {
                      AutoNumber(QStringLiteral("ID")),
                      TextColumn(QStringLiteral("ygid")),
                      DateTimeColumn(QStringLiteral("createtime")),
                      TextColumn(QStringLiteral("ygmc")),
                      TextColumn(QStringLiteral("gzl")),
                      TextColumn(QStringLiteral("djbh")),
                  },
                  {},
              },
              added),
        since(TableDefinition{
                  QStringLiteral("xsygj"),
                  {
                      AutoNumber(QStringLiteral("ID")),
                      TextColumn(QStringLiteral("xsymc")),
                      TextColumn(QStringLiteral("xsyid")),
                      TextColumn(QStringLiteral("DH")),
                      TextColumn(QStringLiteral("ygtcl")),
                      DateTimeColumn(QStringLiteral("ctime")),
                      MoneyColumn(QStringLiteral("djje")),
                      MoneyColumn(QStringLiteral("djallje")),
                  },
                  {
                      IndexDefinition{QStringLiteral("xsygj_DH"), {QStringLiteral("DH")}, added},
                      IndexDefinition{QStringLiteral("xsygj_ctime"), {QStringLiteral("ctime")},
                                      added},
                      // The commission totals of a period read it alone, not the rows.
                      IndexDefinition{QStringLiteral("xsygj_ctime_shares"),
                                      {QStringLiteral("ctime"), QStringLiteral("xsyid"),
                                       QStringLiteral("xsymc"), QStringLiteral("djje"),
                                       QStringLiteral("djallje"), QStringLiteral("DH")},
                                      8},
                  },
              },
              added),
    };
}

// Moves each table of the list, taken by value, onto the end, keeping the order of both lists.
void append(std::vector<TableDefinition> &into, std::vector<TableDefinition> more)
{
    for (TableDefinition &table : more)
        into.push_back(std::move(table));
}

} // namespace

// Builds the main file's tables in a fixed order. findTable returns the first table whose name
// matches without case, so two names differing only in case would hide the later table; every name
// here stays distinct even without case.
std::vector<TableDefinition> MainTables()
{
    std::vector<TableDefinition> tables;
    tables.push_back(memberTable());
    // The member groups share groupTable's layout with spgroup, built in salesTables.
    tables.push_back(groupTable(QStringLiteral("Customergroup")));
    tables.push_back(callTable());
    append(tables, smsLogTables());
    append(tables, settingsTables());
    append(tables, operatorTables());
    append(tables, cardTables());
    // Adds xfxx and xfsp, the tables that StampOldBillLines reads and writes.
    append(tables, salesTables());
    append(tables, stockAndStaffTables());
    return tables;
}
