/*
 * Tests exporting the member list to an Excel workbook and reading that workbook back. SetUp
 * empties Custom, deletes custom field row 2 from zdy, renames field 4, inserts three members and
 * reopens the client list. Each test queues a file name on the dialog stub, or none to cancel,
 * then calls ExportClientsToExcel with an owner widget. The first test samples the progress window
 * from the event loop and then checks titles, cell texts, styles and column widths in the file.
 * dmSMS points at the fixture's module for the whole test and is reset before the fixture's own
 * teardown.
 */
#include "customers/client_export.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/TFmProgress.h"
#include "tests/support/database_fixture.h"
#include "tests/support/xlsx_contents.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <cmath>

// Fixture holding exactly three members: one with every checked field filled and two with only a
// name.
class ClientExportTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The databases must be open before the module is published through dmSMS and before the
        // statements below run.
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        // Deleting every member first makes the export's row count exactly the three inserted
        // here.
        m_module->ExecSql(QStringLiteral("DELETE FROM Custom"));
        // Custom field 2 has no row and field 4 another name: each title stays over its data.
        m_module->ExecSql(QStringLiteral("DELETE FROM zdy WHERE ID = 2"));
        // The new title is passed as a bound parameter, so it needs no quoting inside the SQL
        // text.
        m_module->ExecSql(QStringLiteral("UPDATE zdy SET mc = ? WHERE ID = 4"),
                          {QStringLiteral("爱好")});
        // The mobile in sj2 keeps its leading zero, so the export must write it as text for the
        // zero to survive in C2.
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QStringLiteral("张三")},
                   {QStringLiteral("sj"), QStringLiteral("13800000001")},
                   {QStringLiteral("sj2"), QStringLiteral("013900000002")},
                   {QStringLiteral("sr"), QStringLiteral("1990-05-06 00:00:00")},
                   {QStringLiteral("ctime"), QStringLiteral("2026-01-02 03:04:05")},
                   {QStringLiteral("knje"), MoneyValue(Money::parse(u"12.34"))},
                   {QStringLiteral("ly"), QStringLiteral("朋友介绍")},
                   {QStringLiteral("zdysj1"), QStringLiteral("2026-07-08 00:00:00")}});
        // Two members with only a name, so rows 2 and 3 of the sheet can be checked by name alone.
        for (const char16_t *name : {u"李四", u"王五"})
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QString::fromUtf16(name)}});
        // The client list is reopened after the inserts so the export sees all three members.
        m_module->OpenAllClients();
    }
    void TearDown() override
    {
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }
};

TEST_F(ClientExportTest, ThreeMembersReadBackWithTitlesFormatsAndGridTexts)
{
    // The path has no extension; the export adds ".xlsx", which is the name read back below.
    const QString path = homePath(QStringLiteral("会员"));
    m_dialogs.queueFileName(path);
    QWidget owner;
    // The progress window is up while the export runs, seen from the event loop.
    QString title;
    QString hint;
    int maximum = -1;
    QImage picture;
    // A zero timer fires only when events are processed, which happens while the export is
    // running. It records the progress window found under owner at that moment. If no window is
    // found, the values stay empty and the checks below fail.
    QTimer::singleShot(0, &owner, [&] {
        if (auto *progress = owner.findChild<TFmProgress *>()) {
            title = progress->windowTitle();
            hint = progress->lblHint->text();
            maximum = progress->ProgressBar->maximum();
            picture = progress->grab().toImage();
        }
    });
    ASSERT_TRUE(ExportClientsToExcel(&owner));
    EXPECT_EQ(title, QStringLiteral("进度显示"));
    EXPECT_EQ(hint, QStringLiteral("导出会员到Excel..."));
    // One progress step for each of the three members.
    EXPECT_EQ(maximum, 3);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功，请手动打开！"));
    // Once the export returns, owner no longer holds a progress window.
    EXPECT_EQ(owner.findChild<TFmProgress *>(), nullptr);

    const std::optional<XlsxContents> contents = ReadXlsx(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(contents.has_value());
    const QList<QStringList> rows = contents->rows();
    // Four rows: the title row plus one for each member.
    ASSERT_EQ(rows.size(), 4);
    const QStringList titles = rows[0];
    // Column 23's title is blank because zdy row 2 was deleted, but the column stays in place, so
    // column 25 still carries field 4's new title. The same title in columns 21 and 33 is kept
    // twice.
    ASSERT_EQ(titles.size(), 34);
    EXPECT_EQ(titles[0], QStringLiteral("姓名"));
    EXPECT_EQ(titles[21], QStringLiteral("关键字"));
    EXPECT_EQ(titles[22], QStringLiteral("会员类型"));
    EXPECT_EQ(titles[23], QString());
    EXPECT_EQ(titles[25], QStringLiteral("爱好"));
    EXPECT_EQ(titles[33], QStringLiteral("关键字"));
    // AH is the 34th column, so the first, a middle and the last title are checked for bold.
    for (const char *cell : {"A1", "C1", "AH1"})
        EXPECT_TRUE(contents->cellStyle(QString::fromLatin1(cell)).bold) << cell;

    const QStringList first = rows[1];
    EXPECT_EQ(first.value(0), QStringLiteral("张三"));
    EXPECT_EQ(first.value(2), QStringLiteral("013900000002"));
    // The creation time is expected in the same text FieldText gives a DateTime column, while the
    // date-only fields in columns 7 and 25 drop their midnight time.
    EXPECT_EQ(first.value(6),
              FieldText(ColumnKind::DateTime, QStringLiteral("2026-01-02 03:04:05")));
    EXPECT_EQ(first.value(7), QStringLiteral("1990-05-06"));
    EXPECT_EQ(first.value(23), QStringLiteral("朋友介绍"));
    EXPECT_EQ(first.value(25), QStringLiteral("2026-07-08"));
    EXPECT_EQ(rows[2].value(0), QStringLiteral("李四"));
    EXPECT_EQ(rows[3].value(0), QStringLiteral("王五"));
    // The phone, time and balance cells are text-formatted, but the cell in B2 is not.
    for (const char *cell : {"C2", "G2", "M2"})
        EXPECT_TRUE(contents->cellStyle(QString::fromLatin1(cell)).text) << cell;
    EXPECT_FALSE(contents->cellStyle(QStringLiteral("B2")).text);

    const QMap<int, double> widths = contents->columnWidths();
    // Widths are floored because stored widths can carry a fraction: for example, 10.7 counts as
    // 10.
    const int expected[] = {10, 5,  20, 10, 25, 10, 12, 10, 20, 12,
                            12, 15, 7,  7,  10, 20, 20, 20, 20};
    for (int column = 0; column < 19; ++column)
        EXPECT_EQ(static_cast<int>(std::floor(widths.value(column))), expected[column]) << column;
}

TEST_F(ClientExportTest, CancelWritesNothingAndAFailedWriteSaysWhy)
{
    QWidget owner;
    // With no file name queued, the save dialog is cancelled: the call returns false and shows no
    // message.
    EXPECT_FALSE(ExportClientsToExcel(&owner));
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // The "missing" directory does not exist, so the write fails. The error message starts with
    // its prefix and carries the error caption, and no file is left behind.
    const QString path = homePath(QStringLiteral("missing/会员.xlsx"));
    m_dialogs.queueFileName(path);
    EXPECT_FALSE(ExportClientsToExcel(&owner));
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("保存失败：")));
    EXPECT_EQ(m_dialogs.lastCaption(), vcl::CaptionError);
    EXPECT_FALSE(QFile::exists(path));
}
