/*
 * Checks that no visible grid column, in the main window or in a list of forms, is titled with
 * something that looks like a bare identifier. SetUp resets the main window's area extensions,
 * registers them again, and adds one member so the member grids have a row. TearDown resets the
 * extensions again. rawTitles walks every QTableView under a widget and reports each visible
 * column whose header matches an identifier pattern. Two tests also reload grids, once by requery
 * and once by add, and check that the titles survive the reload.
 */
#include "app/TFsyslog.h"
#include "app/Tfczyadmin.h"
#include "app/area_extensions.h"
#include "core/main_window_services.h"
#include "customers/ThyszYhsz.h"
#include "customers/Tcustomgl_Form.h"
#include "customers/Tjfdcform.h"
#include "customers/TFmClientManager.h"
#include "customers/TuFmhysz_add.h"
#include "data/sql_statement.h"
#include "messaging/voice/TFyydxxj.h"
#include "sales/TFspkccx.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/Tfyggl.h"
#include "sales/stock_taking/TFsppd.h"
#include "tests/app/main_window_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

#include <functional>

namespace {

// Every grid of the real main window and of the forms with grids of their own: no visible
// column is titled with a raw field name.
class GridTitlesTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The extensions are reset before they are registered, so each test starts only from the
        // registrations made here.
        ResetMainWindowExtensions();
        RegisterAreaExtensions();
        const QSqlDatabase database = m_module->connClient.database();
        // The member gets a phone, points and lid 1, so the member grids have a row. The form test
        // looks up this row's ID by its name.
        InsertRow(database, QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QStringLiteral("张三")},
                   {QStringLiteral("sj"), QStringLiteral("13800138000")},
                   {QStringLiteral("hyjf"), 50},
                   {QStringLiteral("lid"), 1}});
    }
    void TearDown() override
    {
        // The extensions are reset before the base teardown, so no registration is left over for
        // the next test.
        ResetMainWindowExtensions();
        MainWindowFixture::TearDown();
    }

    // "grid: title" for each visible column of the grids under `root` whose title is a name
    // and not words.
    static QStringList rawTitles(QWidget &root)
    {
        // A title is taken as a field name if it is made only of ASCII letters, digits and
        // underscores and does not start with a digit. For example, spmc matches, while 姓名 never
        // does. The pattern is built once because it is static.
        static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        QStringList found;
        for (QTableView *grid : root.findChildren<QTableView *>()) {
            QAbstractItemModel *model = grid->model();
            // A view without a model has no columns to check.
            if (!model)
                continue;
            for (int column = 0; column < model->columnCount(); ++column) {
                // Hidden columns are skipped, because a raw name in them is never seen.
                if (grid->isColumnHidden(column))
                    continue;
                const QString title = model->headerData(column, Qt::Horizontal).toString();
                // "QQ" is the QQ number column's own title.
                if (fieldName.match(title).hasMatch() && title != u"QQ")
                    found << grid->objectName() + QStringLiteral(": ") + title;
            }
        }
        return found;
    }
};

TEST_F(GridTitlesTest, MainWindowGridsShowTitlesNotFieldNames)
{
    m_window = StartMainWindow([](TFmMain &window) { window.resize(1200, 800); });
    // Every page once, as the user opens them.
    for (QTabWidget *tabs : m_window->findChildren<QTabWidget *>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            // processEvents after each switch lets the page's show handling, which may build its
            // grids, run before the titles are read.
            QApplication::processEvents();
        }
    }
    const QStringList raw = rawTitles(*m_window);
    EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();

    // The member grid: its titles in their order after the row numbers.
    auto *members = m_window->findChild<QTableView *>(QStringLiteral("qryClientType"));
    ASSERT_NE(members, nullptr);
    QStringList titles;
    // Headers past the model's last column read as empty, so a model with fewer than five columns
    // fails the comparison.
    for (int column = 0; column < 5; ++column)
        titles << members->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("系号"), QStringLiteral("姓名"),
                                   QStringLiteral("手机"), QStringLiteral("积分"),
                                   QStringLiteral("会员卡号")}));
    m_window->bsSkinPageControl1->setCurrentWidget(
        m_window->page(QStringLiteral("bsSkinTabSheet4")));
    QApplication::processEvents();
    // The image is saved with the member tab current, and the result of the save is not checked.
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_grid_titles.png"));
}

TEST_F(GridTitlesTest, FormGridsShowTitlesNotFieldNames)
{
    m_window = StartMainWindow();
    // The member's ID is read back by name from SetUp's row and passed to the forms that take
    // members.
    const std::vector<int> member = {static_cast<int>(
        scalar(QStringLiteral("SELECT ID FROM Custom WHERE khmc = ?"), {QStringLiteral("张三")}))};
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> forms[] = {
        {"ThyszYhsz", [this] { return std::make_unique<ThyszYhsz>(*m_module); }},
        {"Tjfdcform", [] { return std::make_unique<Tjfdcform>(); }},
        {"Tcustomgl_Form",
         [this, member] { return std::make_unique<Tcustomgl_Form>(*m_module, member); }},
        {"Tfczyadmin", [] { return std::make_unique<Tfczyadmin>(); }},
        {"TFsyslog", [] { return std::make_unique<TFsyslog>(); }},
        {"TFmClientManager", [] { return std::make_unique<TFmClientManager>(); }},
        // A member whose number never called: the call records' grid without rows.
        {"TFmClientManager modify",
         [member] {
             auto editor = std::make_unique<TFmClientManager>();
             editor->prepareModify(member.front(), false);
             return editor;
         }},
        {"TFyydxxj", [] { return std::make_unique<TFyydxxj>(); }},
        {"TFsppd", [] { return std::make_unique<TFsppd>(); }},
        {"TFspkccx", [this] { return std::make_unique<TFspkccx>(*m_module); }},
        {"TuFmuAddspXF", [] { return std::make_unique<TuFmuAddspXF>(); }},
        {"Tfyggl", [] { return std::make_unique<Tfyggl>(); }},
        {"TuFmuCustomXF", [] { return std::make_unique<TuFmuCustomXF>(); }},
    };
    for (const auto &[name, make] : forms) {
        SCOPED_TRACE(name);
        // Each form is built fresh, shown, and given one round of events. Its unique_ptr destroys
        // it at the end of the iteration, and SCOPED_TRACE names the form in any failure.
        std::unique_ptr<QWidget> form = make();
        form->show();
        QApplication::processEvents();
        const QStringList raw = rawTitles(*form);
        EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
    }
}

// The member lists' grids after each page's query ran again.
TEST_F(GridTitlesTest, MemberListGridsKeepTheirTitlesAfterARequery)
{
    Tjfdcform lists;
    lists.show();
    // The three query buttons are clicked through the queue one after another. processEvents after
    // each click lets that requery finish before the next one starts.
    for (QPushButton *query : {lists.btnRefreshJifen, lists.bsSkinButton3, lists.bsSkinButton7}) {
        QMetaObject::invokeMethod(query, &QPushButton::click, Qt::QueuedConnection);
        QApplication::processEvents();
    }
    EXPECT_EQ(lists.dbname->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("姓名"));
    const QStringList raw = rawTitles(lists);
    EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

// The card settings' grids after a level and a scheme were added and the grids reloaded.
TEST_F(GridTitlesTest, CardSettingsGridsKeepTheirTitlesAfterAnAdd)
{
    ThyszYhsz settings(*m_module);
    settings.show();
    // The two answers are used in order, one for each add dialog that opens. Each answer fills its
    // fields, clicks btnSave through the queue, and returns the dialog's result.
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TuFmhysz_add *>(form);
        dialog.bsSkinEdit2->setText(QStringLiteral("钻石会员"));
        QMetaObject::invokeMethod(dialog.btnSave, &QPushButton::click, Qt::QueuedConnection);
        QApplication::processEvents();
        return dialog.result();
    });
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TuFmhysz_add *>(form);
        dialog.bsSkinEdit1->setText(QStringLiteral("存500送600"));
        dialog.bsSkinMemo1->setPlainText(QStringLiteral("存款500元，实际存入600元。"));
        QMetaObject::invokeMethod(dialog.btnSave, &QPushButton::click, Qt::QueuedConnection);
        QApplication::processEvents();
        return dialog.result();
    });
    // The buttons are clicked in this order, and each modal dialog they open takes the next queued
    // answer in turn.
    for (QPushButton *add : {settings.bsSkinButton5, settings.bsSkinButton2}) {
        QMetaObject::invokeMethod(add, &QPushButton::click, Qt::QueuedConnection);
        QApplication::processEvents();
    }
    // Each grid must show five rows once it has been reloaded after its add.
    EXPECT_EQ(settings.bsSkinDBGrid1->model()->rowCount(), 5);
    EXPECT_EQ(settings.bsSkinDBGrid9->model()->rowCount(), 5);
    const QStringList raw = rawTitles(settings);
    EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

} // namespace
