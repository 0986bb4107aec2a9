#include "app/TFmMain.h"
#include "calls/call_log.h"
#include "customers/TFmClientManager.h"
#include "sales/goods_import/TFmspImportTextClient.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "tests/app/main_window_fixture.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/standard_dialogs.h"
#include "tests/support/hang_guard.h"
#include "tests/support/other_locale.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace {

class GoodsImportAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        LogInToTestAccount([] { Session.LoginOperatorName = QStringLiteral("店长"); });
        AttachGoodsTabArea();
    }};

// The text import from the goods tab of the real main window: the wizard on the chosen
// group, the goods with their movement, the log line and the group listed again.
TEST_F(GoodsImportAreaTest, TextImportFromTheGoodsTabListsTheImportedGoods)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("goods.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("名称,编号,数量\r\n可乐,K001,5\r\n雪碧,,3\r\n").toUtf8());
    file.close();

    TFmMain window;
    window.FormCreate();
    window.show();
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
    TGoodsPage *page = GoodsPageOf(window);
    ASSERT_TRUE(page);
    QTreeWidgetItem *drinks =
        page->pmspType->findItems(QStringLiteral("饮料"), Qt::MatchExactly | Qt::MatchRecursive)
            .first();
    page->pmspType->setCurrentItem(drinks);

    // Right 19 is needed once the session has started, by the button and the menu.
    Session.SessionStarted = true;
    Session.OperatorRights.fill(true);
    Session.OperatorRights[19] = false;
    QueuedClick(page->bsSkinButton56);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限导入商品资料，请联系管理。"));
    m_dialogs.clear();
    QMetaObject::invokeMethod(page->N26, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限导入商品资料，请联系管理。"));
    EXPECT_EQ(m_dialogs.modalCount(), 0);
    Session.OperatorRights[19] = true;

    m_dialogs.queueModal([&](QDialog *form) {
        auto &wizard = *static_cast<TFmspImportTextClient *>(form);
        wizard.show();
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("导入商品信息到 [ 饮料 ] 分类中"));
        m_dialogs.queueFileName(path);
        QueuedClick(wizard.bsSkinSpeedButton1);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.rdoDouHao);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.bsSkinButton5);
        QueuedClick(wizard.btnNext);
        EXPECT_EQ(wizard.pages->currentIndex(), 3);
        QueuedClick(wizard.btnImport);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.btnFinish->isEnabled(); },
                                    HangGuardMilliseconds));
        EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 1 条。"));
        QueuedClick(wizard.btnFinish);
        return wizard.result();
    });
    QueuedClick(page->bsSkinButton56);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    ASSERT_EQ(m_module->spADOQuery.recordCount(), 1);
    EXPECT_EQ(m_module->spADOQuery.value(0, QStringLiteral("spmc")).toString(), QStringLiteral("可乐"));
    // Mapped automatically: 名称, 编号, then 数量 onto 商品条码, so no stock came in.
    EXPECT_EQ(m_module->spADOQuery.value(0, QStringLiteral("txm")).toString(), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("商品文本导入")}),
              1);
}

// Qt's own texts in Chinese, as the program starts with them, for one test.
class ChineseStandardDialogs {
public:
    ChineseStandardDialogs()
        : m_translators(qApp->findChildren<QTranslator *>()), m_locale(QLocale()),
          m_theme(QIcon::themeName()), m_fallbackTheme(QIcon::fallbackThemeName())
    {
        vcl::UseChineseStandardDialogs(*qApp);
    }
    ~ChineseStandardDialogs()
    {
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            if (m_translators.contains(translator))
                continue;
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(m_locale);
        QIcon::setThemeName(m_theme);
        QIcon::setFallbackThemeName(m_fallbackTheme);
    }
    ChineseStandardDialogs(const ChineseStandardDialogs &) = delete;
    ChineseStandardDialogs &operator=(const ChineseStandardDialogs &) = delete;

private:
    const QList<QTranslator *> m_translators;
    const QLocale m_locale;
    const QString m_theme;
    const QString m_fallbackTheme;
};

// Words of ASCII letters only ("Folder"), which no text of the dialog should hold.
QStringList englishWords(const QString &text)
{
    QStringList words;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        if (QRegularExpression(QStringLiteral("^[A-Za-z]+$")).match(word).hasMatch())
            words << word;
    return words;
}

// The real file dialog behind "选择要导入的文件", over the skinned main window, in a font whose
// digits are as wide as its letters (Qt sizes the date column for a sample date that is not):
// the type and size columns in Chinese for a folder and a file and dates as "yyyy-MM-dd hh:mm",
// whatever the machine's locale; every date whole in its column and in view; rows sorted by
// date from its header; and an icon drawn on every toolbar button. The file chosen in it comes
// back to the wizard.
TEST_F(GoodsImportAreaTest, FileDialogSpeaksChineseShowsWholeDatesAndItsIcons)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("子文件夹")));
    const QString path = folder.filePath(QStringLiteral("goods.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("名称\r\n");
    ASSERT_TRUE(file.flush());
    // Older than the folder, so that the two change places when sorted by date.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)),
                                 QFileDevice::FileModificationTime));
    file.close();

    // A home folder of a shopkeeper's name, longer than the side bar's first place.
    const QTemporaryDir homes;
    const QString home = homes.filePath(QStringLiteral("shopkeeper-zhang"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray oldHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    qputenv("HOME", QFile::encodeName(home));

    const ChineseStandardDialogs chinese;
    const QFont font = QApplication::font();
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(font); });
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    TFmMain window;
    window.FormCreate();
    window.ApplySkin(0);
    window.show();
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
    TGoodsPage *page = GoodsPageOf(window);
    ASSERT_TRUE(page);
    page->pmspType->setCurrentItem(
        page->pmspType->findItems(QStringLiteral("饮料"), Qt::MatchExactly | Qt::MatchRecursive)
            .first());
    Session.OperatorRights.fill(true);

    struct Row {
        QString type;
        QString size;
        QString date;
        int dateWidth = 0;
    };
    QHash<QString, Row> rows;
    QStringList sortedByDate;
    int dateColumnWidth = 0;
    int dateColumnEnd = 0;
    int viewWidth = 0;
    int textMargins = 0;
    QStringList buttonsWithoutIcon;
    int buttons = 0;
    // The widest place of the side bar (the home folder's name) and the bar's own width.
    int widestPlace = 0;
    int sidebarWidth = 0;
    QString chosenName;
    bool inspected = false;
    // Looks at the dialog once it is up, then chooses the file by a click on its row and the
    // dialog's own "打开".
    QTimer inspector;
    inspector.setInterval(50);
    QObject::connect(&inspector, &QTimer::timeout, [&] {
        QFileDialog *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QFileDialog *>(top); candidate && candidate->isVisible())
                dialog = candidate;
        if (!dialog)
            return;
        inspector.stop();
        dialog->setDirectory(folder.path());
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!view || !view->model()) {
            dialog->reject();
            return;
        }
        // What the view shows, whatever model stands behind it.
        const QAbstractItemModel &model = *view->model();
        const auto rowOf = [&](const QString &name) {
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
                if (model.index(row, 0, view->rootIndex()).data().toString() == name)
                    return model.index(row, 0, view->rootIndex());
            return QModelIndex();
        };
        const auto cell = [&](const QString &name, int column) {
            const QModelIndex index = rowOf(name);
            return index.siblingAtColumn(column).data().toString();
        };
        const auto names = [&] {
            QStringList shown;
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
                shown << model.index(row, 0, view->rootIndex()).data().toString();
            return shown.join(u' ');
        };
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return model.rowCount(view->rootIndex()) == 2
                   && !cell(QStringLiteral("子文件夹"), 2).isEmpty()
                   && !cell(QStringLiteral("goods.txt"), 2).isEmpty();
        }, HangGuardMilliseconds));
        QTest::qWait(100);
        dateColumnWidth = view->header()->sectionSize(3);
        dateColumnEnd = view->header()->sectionViewportPosition(3) + dateColumnWidth;
        viewWidth = view->viewport()->width();
        if (auto *sidebar = dialog->findChild<QListView *>(QStringLiteral("sidebar"))) {
            widestPlace = sidebar->sizeHintForColumn(0);
            sidebarWidth = sidebar->viewport()->width();
        }
        textMargins =
            2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (const QString &name : {QStringLiteral("子文件夹"), QStringLiteral("goods.txt")}) {
            Row &row = rows[name];
            row.type = cell(name, 2);
            row.size = cell(name, 1);
            row.date = cell(name, 3);
            row.dateWidth = view->fontMetrics().horizontalAdvance(row.date);
        }
        for (QToolButton *button : dialog->findChildren<QToolButton *>()) {
            if (!button->isVisible())
                continue;
            ++buttons;
            // Drawn whole: taking the icon away changes at least half as many pixels as the
            // icon covers (a button with no room for it shows a sliver or nothing).
            const QImage withIcon = button->grab().toImage();
            const QIcon icon = button->icon();
            button->setIcon(QIcon());
            const QImage withoutIcon = button->grab().toImage();
            button->setIcon(icon);
            const QImage drawing = icon.pixmap(button->iconSize()).toImage();
            int covered = 0;
            for (int y = 0; y < drawing.height(); ++y)
                for (int x = 0; x < drawing.width(); ++x)
                    covered += qAlpha(drawing.pixel(x, y)) > 0 ? 1 : 0;
            int changed = 0;
            for (int y = 0; y < withIcon.height(); ++y)
                for (int x = 0; x < withIcon.width(); ++x)
                    changed += withIcon.pixel(x, y) != withoutIcon.pixel(x, y) ? 1 : 0;
            if (icon.isNull() || covered == 0 || changed < covered / 2)
                buttonsWithoutIcon << button->objectName();
        }
        dialog->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/import_file_dialog_%1.png")
                                .arg(QLocale::system().name()));
        // Two clicks on the date column's header: one order, then the other.
        QHeaderView *header = view->header();
        const QPoint dateHeader(header->sectionViewportPosition(3) + header->sectionSize(3) / 2,
                                header->height() / 2);
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dateHeader);
            QTest::qWait(50);
            sortedByDate << QStringLiteral("%1 %2").arg(
                header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("↑")
                                                                     : QStringLiteral("↓"),
                names());
        }
        inspected = true;
        const QModelIndex goods = rowOf(QStringLiteral("goods.txt"));
        view->scrollTo(goods);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(goods).center());
        chosenName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        QPushButton *open = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                                ->button(QDialogButtonBox::Open);
        EXPECT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }, HangGuardMilliseconds));
        QueuedClick(open);
    });

    m_dialogs.queueModal([&](QDialog *form) {
        auto &wizard = *static_cast<TFmspImportTextClient *>(form);
        wizard.show();
        wizard.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &wizard; },
                                    HangGuardMilliseconds));
        // The program's own dialogs, not the test's script, for the file.
        vcl::setDialogService(nullptr);
        inspector.start();
        QueuedClick(wizard.bsSkinSpeedButton1);
        vcl::setDialogService(&m_dialogs);
        EXPECT_EQ(wizard.edtExcelFile->text(), path);
        return int(QDialog::Rejected);
    });
    QueuedClick(page->bsSkinButton56);
    ASSERT_TRUE(inspected);
    EXPECT_EQ(rows.value(QStringLiteral("子文件夹")).type.toStdString(), "文件夹");
    EXPECT_EQ(rows.value(QStringLiteral("子文件夹")).size.toStdString(), "");
    EXPECT_EQ(rows.value(QStringLiteral("子文件夹")).date.toStdString(),
              QFileInfo(folder.filePath(QStringLiteral("子文件夹")))
                  .lastModified()
                  .toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                  .toStdString());
    EXPECT_EQ(rows.value(QStringLiteral("goods.txt")).type.toStdString(), "TXT文件");
    EXPECT_EQ(rows.value(QStringLiteral("goods.txt")).size.toStdString(), "8 字节");
    EXPECT_EQ(rows.value(QStringLiteral("goods.txt")).date.toStdString(), "2020-01-02 03:04");
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        SCOPED_TRACE(row.key().toStdString());
        EXPECT_FALSE(row->type.isEmpty());
        for (const QString &text : {row->type, row->size, row->date})
            EXPECT_EQ(englishWords(text).join(u' ').toStdString(), "") << text.toStdString();
        EXPECT_LE(row->dateWidth + textMargins, dateColumnWidth) << row->date.toStdString();
    }
    // In view: the dialog is wide enough for every column.
    EXPECT_LE(dateColumnEnd, viewWidth);
    EXPECT_GT(widestPlace, 0);
    EXPECT_LE(widestPlace, sidebarWidth);
    EXPECT_EQ(sortedByDate.join(u'|').toStdString(), "↑ goods.txt 子文件夹|↓ 子文件夹 goods.txt");
    EXPECT_EQ(chosenName.toStdString(), "goods.txt");
    EXPECT_EQ(buttons, 6);
    EXPECT_EQ(buttonsWithoutIcon.join(u' ').toStdString(), "");
}

// The same dialog where the machine's locale is another (Qt reads it once for a process, so
// each runs in a process of its own): never "8 bytes", "14 Dec 2026" or "12/14/26 9:12 AM".
TEST(FileDialogLocaleTest, ReadsTheSameOnMachinesOfOtherLocales)
{
    for (const QString &locale :
         {QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8"), QStringLiteral("de_DE.UTF-8")}) {
        SCOPED_TRACE(locale.toStdString());
        const OtherLocaleRun run = RunTestUnderLocale(
            QStringLiteral("GoodsImportAreaTest.FileDialogSpeaksChineseShowsWholeDatesAndItsIcons"),
            locale);
        EXPECT_TRUE(run.passed) << run.output.toStdString();
    }
}

// A large import beside the saves of other windows: a member saved from the editor and a
// call's row are stored between the import's slices, each at once and for good, and the
// import stores every one of its rows.
TEST_F(GoodsImportAreaTest, MemberAndCallSavesDuringALargeImportAreEachKept)
{
    constexpr int Rows = 20000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("goods.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("名称,编号,数量\r\n").toUtf8());
    for (int row = 1; row <= Rows; ++row)
        file.write(QStringLiteral("货%1,G%1,%2\r\n").arg(row).arg(row % 9).toUtf8());
    file.close();
    const int goodsGroup = m_module->AddGoodsGroup(0, QStringLiteral("干货"));
    ASSERT_GT(goodsGroup, 0);
    const qint64 memberGroup = scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE groupName = ?"),
                                      {QStringLiteral("默认分组")});
    Session.OperatorRights.fill(true);

    TFmspImportTextClient wizard;
    wizard.setGroup(QString::number(goodsGroup), QStringLiteral("干货"));
    wizard.show();
    m_dialogs.queueFileName(path);
    QueuedClick(wizard.bsSkinSpeedButton1);
    QueuedClick(wizard.btnNext);
    QueuedClick(wizard.rdoDouHao);
    QueuedClick(wizard.btnNext);
    // 名称, 编号 and 数量 onto their goods lines.
    ASSERT_EQ(wizard.lvDbCols->topLevelItem(9)->text(0), QStringLiteral("商品数量"));
    for (const auto &[line, column] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{9, 2}}) {
        wizard.lvDbCols->setCurrentItem(wizard.lvDbCols->topLevelItem(line));
        wizard.lvExcelCols->setCurrentItem(wizard.lvExcelCols->topLevelItem(column));
        QueuedClick(wizard.bsSkinButton3);
    }
    QueuedClick(wizard.btnNext);
    ASSERT_EQ(wizard.pages->currentIndex(), 3);
    QueuedClick(wizard.btnImport);

    int saves = 0;
    QStringList callIds;
    while (wizard.btnStop->isEnabled() && saves < 500) {
        // A card number of its own for each member (it is made from the time).
        m_clock.set(m_clock.now().addSecs(1));
        TFmClientManager editor;
        editor.prepareAdd(QString::number(memberGroup), QStringLiteral("默认分组"));
        editor.show();
        editor.bsSkinEdit1->setText(QStringLiteral("来电会员%1").arg(saves));
        editor.bsSkinEdit2->setText(QStringLiteral("139%1").arg(saves, 8, 10, QChar(u'0')));
        QueuedClick(editor.bsSkinButton1);
        ++saves;
        callIds << InsertCallRecord(QStringLiteral("13800138000"), QStringLiteral("10:00:00"),
                                    QStringLiteral("10:00:30"), m_clock.now(),
                                    QStringLiteral("来电"), QStringLiteral("30"), QString(), false);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.btnStop->isEnabled(); },
                                HangGuardMilliseconds));

    // Several saves fell within the import.
    EXPECT_GE(saves, 3);
    EXPECT_EQ(m_dialogs.texts().count(QStringLiteral("保存成功。")), saves)
        << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc LIKE '来电会员%'")),
              saves);
    EXPECT_FALSE(callIds.contains(QString()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ldxx")), saves);
    EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 %1 条。").arg(Rows));
    EXPECT_EQ(wizard.mmolog->toPlainText(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE pid = ?"), {goodsGroup}), Rows);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc")), Rows);
    EXPECT_FALSE(m_module->connClient.inTransaction());

    // What was stored is in the file, not only in this connection's view.
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc LIKE '来电会员%'")),
              saves);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ldxx")), saves);
}

} // namespace
