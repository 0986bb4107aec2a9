/*
 * Tests the text imports: the member and goods wizards, and the SMS number list's file and
 * clipboard imports. Each test writes bytes into a temporary folder and queues the file name the
 * next file dialog returns. It then drives the forms through queued clicks and checks the status
 * label, the wizard's log, the rows stored under the fixture's two groups and the number list. A
 * wizard must be taken through preview before runImport, because runImport carries on from the
 * preview page.
 */
#include "core/gbk_text.h"
#include "customers/TFmImportTextClient.h"
#include "data/sql_statement.h"
#include "messaging/number_lists/TFmImportFromClipboard.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "sales/goods_import/TFmspImportTextClient.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/queued_input.h"
#include "tests/support/utf16_text.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Pairs a label, used in trace output, with a function that turns the test text into the file
// bytes of that encoding.
struct Encoding {
    const char *name;
    std::function<QByteArray(const QString &)> encode;
};

// Each test file is written once in each of these five encodings. The GBK entry writes an empty
// file when EncodeGbk returns no value.
const Encoding Encodings[] = {
    {"UTF-8", [](const QString &text) { return text.toUtf8(); }},
    {"UTF-8 with BOM", [](const QString &text) { return "\xEF\xBB\xBF" + text.toUtf8(); }},
    {"GBK", [](const QString &text) { return EncodeGbk(text).value_or(QByteArray()); }},
    {"UTF-16LE with BOM", [](const QString &text) { return Utf16WithMark(text, false); }},
    {"UTF-16BE with BOM", [](const QString &text) { return Utf16WithMark(text, true); }},
};

// The three line-end styles, each with a label for failure messages. The first test crosses them
// with every encoding.
const std::pair<const char *, QString> LineEnds[] = {
    {"LF", QStringLiteral("\n")}, {"CR LF", QStringLiteral("\r\n")}, {"CR", QStringLiteral("\r")}};

// The text imports over the open account "v100": the member and goods wizards, and the number
// list of the SMS page with its file and clipboard imports.
class TextImportsTest : public MainWindowFixture {
protected:
    // The fixture's own SetUp runs first because the rest needs m_module and its database. The ids
    // of the two new groups are kept, so members() and goods() read back only rows imported into
    // them. The SMS tab is shown so its send page's menus and number list can be driven.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Session.LoginOperatorName = QStringLiteral("店长");
        m_memberGroup = InsertRow(m_module->connClient.database(), QStringLiteral("Customergroup"),
                                  {{QStringLiteral("FatherID"), 0},
                                   {QStringLiteral("groupName"), QStringLiteral("新客")}});
        m_goodsGroup = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        m_sms = std::make_unique<TSmsTab>();
        m_sms->show();
    }

    // Undoes SetUp in reverse order: the SMS tab is destroyed before the fixture's own teardown.
    void TearDown() override
    {
        m_sms.reset();
        MainWindowFixture::TearDown();
    }

    // A failed open is recorded as a test failure, but the path is still returned, so the import
    // that follows runs against whatever the file holds.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The wizard on the file, comma-separated, fields mapped in order, up to its preview.
    void preview(TMemberImportWizard &wizard, QRadioButton *comma, const QString &path)
    {
        // The path is queued before the click that asks for a file, so the file dialog takes it at
        // once. The comma option is clicked only after the page holding it has been reached.
        wizard.show();
        m_dialogs.queueFileName(path);
        QueuedClick(wizard.bsSkinSpeedButton1);
        QueuedClick(wizard.btnNext);
        QueuedClick(comma);
    }
    // Then the mapping and "执行", until the run has ended.
    static void runImport(TMemberImportWizard &wizard)
    {
        // The wait is bounded by HangGuardMilliseconds, so an import that never ends fails the
        // test instead of blocking it. The run counts as ended once the stop button is disabled
        // again.
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.bsSkinButton5);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.btnImport);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.btnStop->isEnabled(); },
                                    HangGuardMilliseconds));
    }
    // Serves both wizard types, which share setGroup, rdoDouHao and the button names used by
    // preview and runImport. The group id goes in as text, with a display name. The wizard is
    // returned alive so the caller can read its status and log.
    template <typename Wizard>
    std::unique_ptr<Wizard> import(qint64 group, const QString &path)
    {
        auto wizard = std::make_unique<Wizard>();
        wizard->setGroup(QString::number(group), QStringLiteral("分组"));
        preview(*wizard, wizard->rdoDouHao, path);
        runImport(*wizard);
        return wizard;
    }

    // Binds the group to the statement's single placeholder and collects the first column as text,
    // in the order the query returns it.
    QStringList rows(const QString &sql, qint64 group)
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(), sql, {group});
        QStringList lines;
        while (query.next())
            lines.append(query.value(0).toString());
        return lines;
    }
    QStringList members()
    {
        // Name and mobile are joined with '|' so one string comparison checks both. ORDER BY ID
        // keeps import order, so the last two entries are the newest import.
        return rows(QStringLiteral("SELECT khmc || '|' || sj FROM Custom WHERE lid = ? ORDER BY ID"),
                    m_memberGroup);
    }
    QStringList goods()
    {
        return rows(QStringLiteral("SELECT spmc || '|' || sbh FROM spxx WHERE pid = ? ORDER BY ID"),
                    m_goodsGroup);
    }
    // The SMS number list as shown, top to bottom.
    QStringList numbers() const
    {
        QStringList texts;
        for (int row = 0; row < m_sms->sendPage->lbTelphone->count(); ++row)
            texts.append(m_sms->sendPage->lbTelphone->item(row)->text());
        return texts;
    }
    static QStringList log(const TMemberImportWizard &wizard)
    {
        // Empty lines are dropped, so an empty log gives an empty list and can be checked with
        // isEmpty.
        return wizard.mmolog->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    }

    // The temporary folder and every file written into it go away with the fixture.
    QTemporaryDir m_folder;
    qint64 m_memberGroup = 0;
    qint64 m_goodsGroup = 0;
    std::unique_ptr<TSmsTab> m_sms;
};

TEST_F(TextImportsTest, EveryEncodingAndLineEndReadsTheSameInEveryTextImport)
{
    // Counts across all fifteen line-end and encoding pairs, so every name and mobile is unique.
    // Rows from earlier passes stay in the groups.
    int number = 0;
    for (const auto &[lineEndName, lineEnd] : LineEnds) {
        // Pasted text has no encoding: its line ends alone.
        const QStringList pasted = {QStringLiteral("13900000001"), QStringLiteral("13900000002")};
        // Cleared so that numbers() shows only this paste.
        m_sms->sendPage->lbTelphone->clear();
        // Runs when the clipboard form is shown modally. It fills the memo using the current line
        // end, clicks import, and returns the form's result as the dialog's exit code.
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *form = static_cast<TFmImportFromClipboard *>(dialog);
            form->show();
            form->mmoPhonenumbers->setPlainText(pasted.join(lineEnd));
            QueuedClick(form->btnImport);
            return form->result();
        });
        m_sms->sendPage->menuImportClipboard->trigger();
        EXPECT_EQ(numbers(), pasted) << lineEndName;
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导入完毕。"));

        for (const Encoding &encoding : Encodings) {
            SCOPED_TRACE(std::string(encoding.name) + ", " + lineEndName);
            ++number;
            const QString first = QStringLiteral("张三%1").arg(number);
            const QString second = QStringLiteral("李四%1").arg(number);
            // Pads to eight digits. For example, number 1 gives "13800000002" and "13800000003",
            // and number 4 gives "13800000008" and "13800000009".
            const QString firstMobile = QStringLiteral("138%1").arg(number * 2, 8, 10, QChar(u'0'));
            const QString secondMobile =
                QStringLiteral("138%1").arg(number * 2 + 1, 8, 10, QChar(u'0'));
            const QStringList lines = {QStringLiteral("姓名,手机"), first + u',' + firstMobile,
                                       second + u',' + secondMobile};
            // A line end follows the last line too, so every line ends the same way.
            const QString path = write(QStringLiteral("%1.txt").arg(number),
                                       encoding.encode(lines.join(lineEnd) + lineEnd));

            const auto memberWizard = import<TFmImportTextClient>(m_memberGroup, path);
            EXPECT_EQ(memberWizard->lblImportStatus->text(), QStringLiteral("已导入 2 条。"));
            EXPECT_TRUE(log(*memberWizard).isEmpty()) << log(*memberWizard).join(u'\n').toStdString();
            // Only the last two rows are compared, because the rows imported in earlier passes are
            // still in the group.
            EXPECT_EQ(members().mid(members().size() - 2),
                      (QStringList{first + u'|' + firstMobile, second + u'|' + secondMobile}));

            // The same file goes through the goods wizard into its own group, with name and mobile
            // landing in spmc and sbh.
            const auto goodsWizard = import<TFmspImportTextClient>(m_goodsGroup, path);
            EXPECT_EQ(goodsWizard->lblImportStatus->text(), QStringLiteral("已导入 2 条。"));
            EXPECT_EQ(goods().mid(goods().size() - 2),
                      (QStringList{first + u'|' + firstMobile, second + u'|' + secondMobile}));

            m_sms->sendPage->lbTelphone->clear();
            m_dialogs.queueFileName(path);
            m_sms->sendPage->menuImportText->trigger();
            // The number list keeps each line whole, header included, so it must equal the written
            // lines exactly.
            EXPECT_EQ(numbers(), lines);
            EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导入成功。"));
        }
    }
}

TEST_F(TextImportsTest, RefusedAndDamagedLinesAreNamedAndNoNulIsStored)
{
    // A NUL on line 3, a stray byte on line 4 and a 50 MB line of empty fields on line 5.
    QByteArray text = QByteArray("姓名,手机\r\n张三,13800000001\r\n李") + QByteArray(1, '\0')
                      + QByteArray("四,13800000002\r\n王\xFF五,13800000003\r\n");
    text += QByteArray(50 * 1024 * 1024, ',') + "\r\n赵六,13800000005\r\n";
    const QString path = write(QStringLiteral("damaged.txt"), text);
    // The log lists the notes in this order: the long line first, then the NUL, then the count of
    // lines with unreadable bytes.
    const QStringList notes = {
        QStringLiteral("第 5 行太长（超过 65536 字节），未导入。"),
        QStringLiteral("第 3 行含有空字符（NUL），未导入。"),
        QStringLiteral("有 1 行含有无法识别的字节（已替换为“\uFFFD”），请检查文件的编码。")};

    TFmImportTextClient wizard;
    wizard.setGroup(QString::number(m_memberGroup), QStringLiteral("新客"));
    preview(wizard, wizard.rdoDouHao, path);
    // The preview page is still reached. Its two columns come from the header, and its three rows
    // are the lines with 张三, 王五 and 赵六, because the NUL line and the long line are refused.
    ASSERT_EQ(wizard.pages->currentIndex(), 1);
    EXPECT_EQ(wizard.lvSampleData->columnCount(), 2);
    EXPECT_EQ(wizard.lvSampleData->rowCount(), 3);
    runImport(wizard);
    EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 3 条。"));
    EXPECT_EQ(log(wizard), notes);
    EXPECT_TRUE(wizard.grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/text_import_refused_lines.png")));
    // The stray byte is stored as U+FFFD, and the line is still imported.
    EXPECT_EQ(members(), (QStringList{QStringLiteral("张三|13800000001"),
                                      QStringLiteral("王\uFFFD五|13800000003"),
                                      QStringLiteral("赵六|13800000005")}));
    // Checks that no NUL reached either column and that the refused line's mobile was not stored
    // in any form.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE instr(khmc, char(0)) > 0 "
                                    "OR instr(sj, char(0)) > 0 OR sj = '13800000002'")),
              0);

    // The number list takes the same lines and its message says the same.
    m_dialogs.queueFileName(path);
    m_sms->sendPage->menuImportText->trigger();
    // Four lines: the header and the same three accepted lines as the wizard.
    EXPECT_EQ(numbers().size(), 4);
    EXPECT_FALSE(numbers().join(QString()).contains(QChar(0)));
    EXPECT_EQ(m_dialogs.lastText(), (QStringList(QStringLiteral("导入成功。")) + notes).join(u'\n'));

    // Pasted text: a NUL refuses its line too.
    m_sms->sendPage->lbTelphone->clear();
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = static_cast<TFmImportFromClipboard *>(dialog);
        form->show();
        form->mmoPhonenumbers->setPlainText(QStringLiteral("13800000001\n1380000") + QChar(0)
                                            + QStringLiteral("0002\n13800000003"));
        QueuedClick(form->btnImport);
        return form->result();
    });
    m_sms->sendPage->menuImportClipboard->trigger();
    EXPECT_EQ(numbers(),
              (QStringList{QStringLiteral("13800000001"), QStringLiteral("13800000003")}));
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("导入完毕。\n第 2 行含有空字符（NUL），未导入。"));
}

TEST_F(TextImportsTest, ThePreviewShowsABoundedNumberOfColumnsAndRows)
{
    // The header has 30002 fields, and each of the 150 data rows has two, for example
    // "会员,13810000000" for row 0.
    QByteArray text = "姓名,手机";
    for (int field = 0; field < 30000; ++field)
        text += ",x";
    text += '\n';
    for (int row = 0; row < 150; ++row)
        text += QByteArray("会员,138") + QByteArray::number(10000000 + row) + '\n';
    const QString path = write(QStringLiteral("wide.txt"), text);

    TFmImportTextClient wizard;
    wizard.setGroup(QString::number(m_memberGroup), QStringLiteral("新客"));
    preview(wizard, wizard.rdoDouHao, path);
    // The preview stops at 200 columns and 99 rows, while the header's second field still names
    // column 1. The mapping list holds the same 200 columns, and all 150 rows are still imported.
    EXPECT_EQ(wizard.lvSampleData->columnCount(), 200);
    EXPECT_EQ(wizard.lvSampleData->rowCount(), 99);
    EXPECT_EQ(wizard.lvSampleData->horizontalHeaderItem(1)->text(), QStringLiteral("手机"));
    QueuedClick(wizard.btnNext);
    EXPECT_EQ(wizard.lvExcelCols->topLevelItemCount(), 200);
    runImport(wizard);
    EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 150 条。"));

    // One 50 MB line of fields: refused with its number before any preview is built.
    QByteArray single;
    // Repeats "1234567," until the line reaches 50 MB, with no line end, so the whole file is one
    // line.
    single.reserve(50 * 1024 * 1024);
    while (single.size() < 50 * 1024 * 1024)
        single += "1234567,";
    const QString huge = write(QStringLiteral("huge.txt"), single);
    // Frees the 50 MB buffer before the wizard reads the file.
    single.clear();
    TFmImportTextClient second;
    second.setGroup(QString::number(m_memberGroup), QStringLiteral("新客"));
    second.show();
    m_dialogs.queueFileName(huge);
    QueuedClick(second.bsSkinSpeedButton1);
    QueuedClick(second.btnNext);
    // The wizard stays on its first page, and the message names the file and the refused line.
    EXPECT_EQ(second.pages->currentIndex(), 0);
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("文件中没有可导入的内容：huge.txt\n第 1 行太长（超过 65536 字节），未导入。"));
}

} // namespace
