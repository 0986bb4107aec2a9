/*
 * Runs the card settings dialog: one tab with two grid boxes, card levels above discount schemes.
 * Each box has add, edit and delete buttons, and a double click on a row also edits. On the first
 * show, both datasets are pointed at the main connection string and opened. Every edit goes
 * through TuFmhysz_add, whose onSave calls back into saveChecked; that method runs the
 * duplicate-name check and the store call, then reopens the grid with the saved row current. A
 * delete refuses system rows, asks for confirmation and then reopens the grid.
 */
#include "customers/ThyszYhsz.h"

#include "core/session.h"
#include "customers/TuFmhysz_add.h"
#include "customers/record_grids.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString SaveFailed = QStringLiteral("保存失败，请查看输入内容!");

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

// The grids are read-only and select one whole row at a time; changes go through the edit dialog,
// never through the cells.
QTableView *newGrid(const char *name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

// A group box with its grid on the left and its three buttons on the right.
QGroupBox *gridBox(const QString &caption, const char *name, QTableView *grid,
                   const QList<QPushButton *> &buttons, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(box);
    // Reparents the grid and the buttons into the box, which then owns them in place of the sheet
    // they were created on.
    grid->setParent(box);
    layout->addWidget(grid, 1);
    auto *column = new QVBoxLayout;
    for (QPushButton *button : buttons) {
        button->setParent(box);
        column->addWidget(button);
    }
    column->addStretch();
    layout->addLayout(column);
    return box;
}

// Column names and captions for each table, passed to ShowGridColumns on every reopen. The levels
// list has five entries and the schemes list four.
const std::vector<std::pair<const char *, const char16_t *>> &columnsOf(CardTable table)
{
    static const std::vector<std::pair<const char *, const char16_t *>> levels = {
        {"ID", u"编号"},   {"kmc", u"会员卡等级名称"}, {"zkl", u"卡折扣"},
        {"sx", u"卡最低积分"}, {"xx", u"卡最高积分"},
    };
    static const std::vector<std::pair<const char *, const char16_t *>> schemes = {
        {"ID", u"编号"}, {"kmc", u"优惠名称"}, {"yhzl", u"优惠种类"}, {"yhsm", u"优惠说明"}};
    return table == CardTable::Levels ? levels : schemes;
}

} // namespace

ThyszYhsz::ThyszYhsz(TdmSMS &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("hyszYhsz"));
    setWindowTitle(QStringLiteral("会员卡设置"));
    auto *layout = new QVBoxLayout(this);
    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    auto *sheet = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheet);
    bsSkinPageControl1->addTab(sheet, QStringLiteral("会员卡设置"));
    layout->addWidget(bsSkinPageControl1);

    bsSkinDBGrid1 = newGrid("bsSkinDBGrid1", sheet);
    bsSkinButton5 = vcl::button(QStringLiteral("增加"), "bsSkinButton5", sheet);
    bsSkinButton3 = vcl::button(QStringLiteral("修改"), "bsSkinButton3", sheet);
    bsSkinButton4 = vcl::button(QStringLiteral("删除"), "bsSkinButton4", sheet);
    bsSkinGroupBox1 = gridBox(QStringLiteral("会员卡设置：卡的折扣"), "bsSkinGroupBox1",
                              bsSkinDBGrid1, {bsSkinButton5, bsSkinButton3, bsSkinButton4}, sheet);
    bsSkinDBGrid9 = newGrid("bsSkinDBGrid9", sheet);
    bsSkinButton2 = vcl::button(QStringLiteral("增加"), "bsSkinButton2", sheet);
    bsSkinButton66 = vcl::button(QStringLiteral("修改"), "bsSkinButton66", sheet);
    bsSkinButton1 = vcl::button(QStringLiteral("删除"), "bsSkinButton1", sheet);
    bsSkinGroupBox2 = gridBox(QStringLiteral("模式设置：计次卡和优惠方式"), "bsSkinGroupBox2",
                              bsSkinDBGrid9, {bsSkinButton2, bsSkinButton66, bsSkinButton1},
                              sheet);
    sheetLayout->addWidget(bsSkinGroupBox1);
    sheetLayout->addWidget(bsSkinGroupBox2);
    resize(760, 560);

    connect(bsSkinButton5, &QPushButton::clicked, this, &ThyszYhsz::bsSkinButton5Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &ThyszYhsz::bsSkinButton3Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &ThyszYhsz::bsSkinButton4Click);
    connect(bsSkinDBGrid1, &QTableView::doubleClicked, this, &ThyszYhsz::bsSkinButton3Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &ThyszYhsz::bsSkinButton2Click);
    connect(bsSkinButton66, &QPushButton::clicked, this, &ThyszYhsz::bsSkinButton66Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &ThyszYhsz::bsSkinButton1Click);
    connect(bsSkinDBGrid9, &QTableView::doubleClicked, this, &ThyszYhsz::bsSkinButton66Click);
}

void ThyszYhsz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The datasets are opened only on the first show; later shows keep whatever rows and selection
    // the grids already have.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void ThyszYhsz::FormShow()
{
    try {
        // Both queries use the main connection string, not the module's connection. The module is
        // used only by the load, save, duplicate-check and delete helpers.
        ADOQuery1.setConnectionString(Session.MainConnectionString);
        ADOQuery2.setConnectionString(Session.MainConnectionString);
        ADOQuery1.setSql(QStringLiteral("Select * from kyhzl "));
        ADOQuery2.setSql(QStringLiteral("Select * from zkk "));
        // ADOQuery1 feeds the scheme grid and ADOQuery2 feeds the level grid. gridOf and datasetOf
        // follow the same pairing.
        bsSkinDBGrid9->setModel(ADOQuery1.model());
        bsSkinDBGrid1->setModel(ADOQuery2.model());
        reopen(CardTable::Schemes);
        reopen(CardTable::Levels);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

QTableView *ThyszYhsz::gridOf(CardTable table) const
{
    return table == CardTable::Levels ? bsSkinDBGrid1 : bsSkinDBGrid9;
}

TDataset &ThyszYhsz::datasetOf(CardTable table)
{
    return table == CardTable::Levels ? ADOQuery2 : ADOQuery1;
}

std::optional<qint64> ThyszYhsz::currentId(CardTable table)
{
    TDataset &dataset = datasetOf(table);
    // An inactive or empty dataset gives nothing, so the edit and delete handlers then do nothing.
    if (!dataset.active() || dataset.isEmpty())
        return std::nullopt;
    // Without a current index, the first row counts. This matches the row that reopen selects when
    // given no ID.
    const QModelIndex current = gridOf(table)->currentIndex();
    return dataset.value(current.isValid() ? current.row() : 0, QStringLiteral("ID"))
        .toLongLong();
}

void ThyszYhsz::reopen(CardTable table, std::optional<qint64> id)
{
    TDataset &dataset = datasetOf(table);
    QTableView *grid = gridOf(table);
    dataset.open();
    ShowGridColumns(*grid, *dataset.model(), columnsOf(table));
    const int rows = dataset.recordCount();
    // With no ID, the first row is selected at once. With an ID, the first row whose ID matches is
    // selected, and if no row matches, nothing is selected.
    for (int row = 0; row < rows; ++row) {
        if (!id || dataset.value(row, QStringLiteral("ID")).toLongLong() == *id) {
            grid->selectRow(row);
            return;
        }
    }
}

bool ThyszYhsz::saveChecked(CardTable table, const QString &name, std::optional<qint64> id,
                            const QString &oldName,
                            const std::function<std::optional<qint64>()> &save)
{
    std::optional<qint64> saved;
    try {
        // The name check runs only for a new row or a changed name, so saving an edit under its
        // own name skips CardNameTaken.
        if ((!id || name != oldName) && CardNameTaken(m_module, table, name, id)) {
            notice(QStringLiteral("保存失败，名称重复，请换个名称!"));
            return false;
        }
        saved = save();
    } catch (const DatabaseError &) {
        // A database failure in the check or in the save is reported the same way as refused
        // input, with the generic save-failed notice.
        saved.reset();
    }
    if (!saved) {
        notice(SaveFailed);
        return false;
    }
    // The row is already stored at this point, so a failed reopen only shows its error and the
    // method still returns true.
    try {
        reopen(table, saved);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    return true;
}

void ThyszYhsz::bsSkinButton5Click()
{
    editLevel(std::nullopt);
}

void ThyszYhsz::bsSkinButton3Click()
{
    const std::optional<qint64> id = currentId(CardTable::Levels);
    if (!id)
        return;
    // The level with ID 4 is closed to editing, as the system-default notice says. Deleting is
    // decided separately, by IsSystemCardRow.
    if (*id == 4) {
        notice(QStringLiteral("系统默认设置，不能修改!"));
        return;
    }
    editLevel(id);
}

void ThyszYhsz::bsSkinButton4Click()
{
    deleteRow(CardTable::Levels);
}

void ThyszYhsz::bsSkinButton2Click()
{
    editScheme(std::nullopt);
}

void ThyszYhsz::bsSkinButton66Click()
{
    const std::optional<qint64> id = currentId(CardTable::Schemes);
    if (!id)
        return;
    // In the same way, the scheme with ID 3 is closed to editing.
    if (*id == 3) {
        notice(QStringLiteral("系统默认设置，不能修改!"));
        return;
    }
    editScheme(id);
}

void ThyszYhsz::bsSkinButton1Click()
{
    deleteRow(CardTable::Schemes);
}

void ThyszYhsz::editLevel(std::optional<qint64> id)
{
    // When editing, old holds the stored row, and its name lets saveChecked skip the check for an
    // unchanged name. For an add, the missing ID forces the check anyway.
    LevelRow old;
    TuFmhysz_add dialog(TuFmhysz_add::Mode::Level, this);
    if (id) {
        try {
            const std::optional<LevelRow> stored = LoadLevel(m_module, *id);
            // A row that has disappeared since the grid was read ends the edit without a message.
            if (!stored)
                return;
            old = *stored;
        } catch (const DatabaseError &error) {
            vcl::ShowError(error.message());
            return;
        }
        dialog.setWindowTitle(QStringLiteral("修改会员卡设置"));
        dialog.bsSkinEdit2->setText(old.name);
        dialog.bsSkinEdit3->setText(old.rate);
        dialog.bsSkinEdit4->setText(QString::number(old.low));
        dialog.bsSkinEdit5->setText(QString::number(old.high));
    } else {
        dialog.setWindowTitle(QStringLiteral("会员卡设置"));
    }
    // The lambdas capture dialog, id and old by reference. All three stay alive for as long as
    // ShowModal below runs, and that is when onSave can be called.
    dialog.onSave = [&]() {
        const QString name = dialog.bsSkinEdit2->text().trimmed();
        return saveChecked(CardTable::Levels, name, id, old.name, [&]() -> std::optional<qint64> {
            // Both bounds must be whole numbers, or the save lambda returns nothing and
            // saveChecked reports a failed save. The rate text is trimmed but not checked.
            const std::optional<int> low = WholeNumber(dialog.bsSkinEdit4->text());
            const std::optional<int> high = WholeNumber(dialog.bsSkinEdit5->text());
            if (!low || !high)
                return std::nullopt;
            const LevelRow row{name, dialog.bsSkinEdit3->text().trimmed(), *low, *high};
            // The log text is the action followed by the trimmed name. For example, adding a level
            // named 金卡 logs 增加会员卡设置：金卡.
            const QString log = (id ? QStringLiteral("修改会员卡：")
                                    : QStringLiteral("增加会员卡设置："))
                + name;
            return SaveLevel(m_module, id, row, log);
        });
    };
    vcl::ShowModal(&dialog);
}

void ThyszYhsz::editScheme(std::optional<qint64> id)
{
    SchemeRow old;
    TuFmhysz_add dialog(TuFmhysz_add::Mode::Scheme, this);
    // Unlike editLevel, this method never sets the window caption.
    if (id) {
        try {
            const std::optional<SchemeRow> stored = LoadScheme(m_module, *id);
            if (!stored)
                return;
            old = *stored;
        } catch (const DatabaseError &error) {
            vcl::ShowError(error.message());
            return;
        }
        dialog.bsSkinEdit1->setText(old.name);
        dialog.bsSkinMemo1->setPlainText(old.description);
        dialog.showScheme(old.kind, old.amounts.ljxf, old.amounts.zhje);
    }
    dialog.onSave = [&]() {
        const QString name = dialog.bsSkinEdit1->text().trimmed();
        return saveChecked(CardTable::Schemes, name, id, old.name, [&]() -> std::optional<qint64> {
            const SchemeKind kind = dialog.schemeKind();
            // The two amount texts are checked against the chosen kind. Getting nothing back means
            // the input was refused, which leads to the generic save-failed notice.
            const std::optional<SchemeAmounts> amounts =
                CheckSchemeAmounts(kind, dialog.ljxfText(), dialog.zhjeText());
            if (!amounts)
                return std::nullopt;
            const SchemeRow row{name, kind, *amounts, dialog.bsSkinMemo1->toPlainText()};
            const QString log = (id ? QStringLiteral("修改卡优惠方式：")
                                    : QStringLiteral("增加卡优惠方式："))
                + name;
            return SaveScheme(m_module, id, row, log);
        });
    };
    vcl::ShowModal(&dialog);
}

void ThyszYhsz::deleteRow(CardTable table)
{
    const std::optional<qint64> id = currentId(table);
    if (!id)
        return;
    // System rows are refused before the confirmation, so the user is never asked about a delete
    // that cannot happen.
    if (IsSystemCardRow(*id)) {
        notice(QStringLiteral("系统设置，不能删除!"));
        return;
    }
    if (vcl::MessageBox(QStringLiteral("确认要删除这条记录吗？"), vcl::CaptionNotice,
                        vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    try {
        DeleteCardRow(m_module, table, *id,
                      table == CardTable::Schemes ? QStringLiteral("删除卡优惠方式")
                                                  : QStringLiteral("删除会员卡"));
    } catch (const DatabaseError &) {
        // Any database failure is reported with the same notice as a failed save, and the grid is
        // not reopened.
        notice(SaveFailed);
        return;
    }
    try {
        // With no ID given, the first remaining row becomes current.
        reopen(table);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}
