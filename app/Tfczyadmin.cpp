/*
 * Lists the operators of table czyb in a grid backed by a TDataset on the client connection, with
 * commands to search, add, change and delete operators and to manage rights. openList is the only
 * place that queries. The constructor, every search and every return from the add and change
 * editors reopen through it, which also resets the titles, the count label and the current row.
 * currentId and currentName read the grid's current row. Deleting runs the delete statement and
 * its operation-log entry inside one InTransaction call.
 */
#include "app/Tfczyadmin.h"

#include "app/TFczyadd.h"
#include "app/TFmQxAdmin.h"
#include "app/operator_names.h"
#include "data/TdmSMS.h"
#include "data/dataset.h"
#include "data/sql_statement.h"
#include "data/transaction.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/grid_row_selection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns: field and title.
const QList<std::pair<QString, QString>> &GridColumns()
{
    // The order must match the select in openList, because titles are set by column index.
    static const QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("ID"), QStringLiteral("编号")},
        {QStringLiteral("czyname"), QStringLiteral("操作员")},
        {QStringLiteral("phone"), QStringLiteral("联系电话")},
        {QStringLiteral("address"), QStringLiteral("联系地址")},
        {QStringLiteral("ctime"), QStringLiteral("创建时间")},
    };
    return columns;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

Tfczyadmin::Tfczyadmin(QWidget *parent)
    : QDialog(parent),
      m_query(std::make_unique<TDataset>(QStringLiteral("ADOQuery1"), &dmSMS->connClient))
{
    setObjectName(QStringLiteral("fczyadmin"));
    setWindowTitle(QStringLiteral("操作员管理"));
    resize(720, 460);

    bsSkinDBGrid2 = NewGrid(QStringLiteral("bsSkinDBGrid2"), this);
    AllowSelectingManyRows(*bsSkinDBGrid2);
    bsSkinDBGrid2->setModel(m_query->model());
    FitGridColumns(*bsSkinDBGrid2);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnFind = MakeButton(this, QStringLiteral("btnFind"), QStringLiteral("查找"));
    btnAdd = MakeButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnChange = MakeButton(this, QStringLiteral("btnChange"), QStringLiteral("修改"));
    btnDelete = MakeButton(this, QStringLiteral("btnDelete"), QStringLiteral("删除"));
    btnRights = MakeButton(this, QStringLiteral("btnRights"), QStringLiteral("权限管理"));
    btnExit = MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnFind);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblCount);
    buttons->addStretch();
    for (QPushButton *button : {btnAdd, btnChange, btnDelete, btnRights, btnExit})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(bsSkinDBGrid2, 1);
    layout->addLayout(buttons);

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    // A double-click on a row opens the same editor as 修改.
    connect(bsSkinDBGrid2, &QTableView::doubleClicked, this, [this] { btnChangeClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnRights, &QPushButton::clicked, this, [this] { btnRightsClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });

    // This runs last because openList writes to lblCount and the grid, which exist only from here
    // on.
    FormCreate();
}

Tfczyadmin::~Tfczyadmin()
{
    // Members are destroyed before the QDialog base deletes its child grid, so the model, owned by
    // m_query, is detached first.
    bsSkinDBGrid2->setModel(nullptr);
}

void Tfczyadmin::FormCreate()
{
    openList();
}

void Tfczyadmin::openList(const QString &searchText)
{
    // The password column never reaches the grid.
    QString sql = QStringLiteral("select ID, czyname, phone, address, ctime from czyb");
    QVariantList values;
    if (!searchText.isEmpty()) {
        // The bz column is searched even though it is not shown.
        sql += QStringLiteral(" where (czyname like ? escape '\\') or (phone like ? escape '\\')"
                              " or (address like ? escape '\\') or (bz like ? escape '\\')");
        // The text is escaped for LIKE with backslash as the escape character and wrapped in %, so
        // it matches anywhere in a column; the same pattern is bound to all four placeholders.
        const QString pattern = u'%' + EscapeLike(searchText) + u'%';
        values = {pattern, pattern, pattern, pattern};
    }
    sql += QStringLiteral(" order by ID");
    m_query->open(sql, values);
    const QList<std::pair<QString, QString>> &columns = GridColumns();
    // Titles are set again after every open.
    for (int column = 0; column < columns.size(); ++column)
        m_query->model()->setHeaderData(column, Qt::Horizontal, columns.at(column).second);
    lblCount->setText(QStringLiteral("共：%1人").arg(m_query->recordCount()));
    // The first row becomes current, so change and delete work without a click; an empty result
    // leaves no current row, and currentId then yields 0.
    if (m_query->recordCount() > 0)
        bsSkinDBGrid2->setCurrentIndex(m_query->model()->index(0, 0));
}

qint64 Tfczyadmin::currentId() const
{
    const QModelIndex current = bsSkinDBGrid2->currentIndex();
    if (!current.isValid())
        return 0;
    return m_query->value(current.row(), QStringLiteral("ID")).toLongLong();
}

QString Tfczyadmin::currentName() const
{
    const QModelIndex current = bsSkinDBGrid2->currentIndex();
    if (!current.isValid())
        return QString();
    return m_query->value(current.row(), QStringLiteral("czyname")).toString();
}

void Tfczyadmin::btnFindClick()
{
    // Text of only spaces counts as empty: a notice is shown and the full list comes back. Other
    // text is searched as typed, spaces included.
    if (edtSearch->text().trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入要查找的内容。"), vcl::CaptionNotice);
        openList();
        return;
    }
    openList(edtSearch->text());
}

void Tfczyadmin::btnAddClick()
{
    TFczyadd editor(this);
    vcl::ShowModal(&editor);
    // The list reopens whatever the editor's result, so an added operator shows up.
    openList();
}

void Tfczyadmin::btnChangeClick()
{
    // Both commands need a current row with a name; an empty list or a blank name does nothing.
    if (m_query->isEmpty() || currentName().isEmpty())
        return;
    TFczyadd editor(this);
    // setChangeMode decides whether the editor is shown at all; when it returns false, the list is
    // still reopened.
    if (editor.setChangeMode(currentId()))
        vcl::ShowModal(&editor);
    openList();
}

void Tfczyadmin::btnDeleteClick()
{
    if (m_query->isEmpty() || currentName().isEmpty())
        return;
    const QString name = currentName();
    // Names are compared trimmed, so spaces around the stored name do not matter.
    if (name.trimmed() == ProtectedOperatorName) {
        vcl::MessageBox(QStringLiteral("系统管理员不能删除。"), vcl::CaptionNotice);
        return;
    }
    // With more than one row selected, nothing is deleted and no message is shown.
    if (bsSkinDBGrid2->selectionModel()->selectedRows().size() > 1)
        return;
    const QString question = QStringLiteral("确定要删除操作员 ") + name + QStringLiteral(" 吗？");
    if (vcl::MessageBox(question, vcl::CaptionQuestion, vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    const qint64 id = currentId();
    // The delete and its operation-log entry run in one InTransaction call on the client
    // connection, and the list is reopened afterwards.
    InTransaction(dmSMS->connClient, [&] {
        RunStatement(dmSMS->connClient.database(), QStringLiteral("delete from czyb where ID = ?"),
                     {id});
        dmSMS->WriteOperationLog(QStringLiteral("删除操作员：") + name.trimmed());
    });
    openList();
}

void Tfczyadmin::btnRightsClick()
{
    TFmQxAdmin rightsEditor(this);
    // The list is not reopened after the rights editor closes.
    vcl::ShowModal(&rightsEditor);
}

void Tfczyadmin::btnExitClick()
{
    reject();
}
