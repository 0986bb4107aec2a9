/*
 * Shows the member lookup popup and hands back the picked member's row. ChooseMemberRecord builds
 * it, stores the caller's statement and search text, and shows it modally. On the first show,
 * ADOQuery1 is connected and opens that statement; when the box holds text, a free-text search on
 * Custom replaces that list. Each opening fits the columns, which may widen the popup, and the
 * mobile column is hidden while numbers are masked. After an accept, chosenRecord reads the
 * current row of ADOQuery1.
 */
#include "customers/Tkhzlshow.h"

#include "core/session.h"
#include "customers/member_checks.h"
#include "data/database_error.h"
#include "data/member_search.h"
#include "data/numbered_columns_model.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/screen_room.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Free-text searches append the condition's text after this prefix and pass its values alongside.
const QString MemberSearchSql = QStringLiteral("SELECT * FROM Custom WHERE ");

std::vector<NumberedColumnsModel::Column> popupColumns()
{
    return {
        {QStringLiteral("lidtext"), QStringLiteral("分组")},
        {QStringLiteral("hykh"), QStringLiteral("会员卡号")},
        {QStringLiteral("khmc"), QStringLiteral("会员姓名")},
        {QStringLiteral("sj"), QStringLiteral("手机号码")},
        {QStringLiteral("xb"), QStringLiteral("性别")},
        {QStringLiteral("ctime"), QStringLiteral("创建时间")},
        {QStringLiteral("kmc"), QStringLiteral("会员级别")},
        {QStringLiteral("klx"), QStringLiteral("储值方式")},
    };
}

} // namespace

Tkhzlshow::Tkhzlshow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("khzlshow"));
    resize(640, 360);
    auto *layout = new QVBoxLayout(this);
    dbGridClient = NewGrid(QStringLiteral("dbGridClient"), this);
    m_columns = new NumberedColumnsModel(ADOQuery1.model(), QStringLiteral("序号"),
                                         popupColumns(), this);
    dbGridClient->setModel(m_columns);
    // Column 0 is the 序号 column the model puts first, so the member columns start at 1.
    dbGridClient->setColumnWidth(0, 48);
    FitGridColumns(*dbGridClient);
    layout->addWidget(dbGridClient, 1);

    auto *bar = new QHBoxLayout;
    lblSearch = new QLabel(QStringLiteral("查找会员(F6)"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearcClientValue = new QLineEdit(this);
    edtSearcClientValue->setObjectName(QStringLiteral("edtSearcClientValue"));
    btnOk = new QPushButton(QStringLiteral("确认(F5)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(Esc)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    bar->addWidget(lblSearch);
    bar->addWidget(edtSearcClientValue, 1);
    bar->addWidget(btnOk);
    bar->addWidget(btnClose);
    layout->addLayout(bar);

    connect(btnOk, &QPushButton::clicked, this, &Tkhzlshow::confirm);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbGridClient, &QAbstractItemView::doubleClicked, this, &Tkhzlshow::confirm);
}

void Tkhzlshow::setCallerSql(const QString &sql, const QVariantList &values)
{
    ADOQuery1.setSql(sql, values);
}

void Tkhzlshow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the list, so hiding and showing again keeps the rows and the
    // current one.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

void Tkhzlshow::FormShow()
{
    // On a connection error the message is shown and nothing is listed.
    try {
        ADOQuery1.setConnectionString(Session.MainConnectionString);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // setConnectionString closes the dataset but keeps its statement.
    if (!openList(ADOQuery1.sql(), ADOQuery1.values()))
        return;
    const int mobileColumn = m_columns->columnOfField(QStringLiteral("sj"));
    // Hidden on the first show while NumbersMasked() is true, so the popup shows no mobile
    // numbers.
    dbGridClient->setColumnHidden(mobileColumn, NumbersMasked());
    // A search text given by the caller replaces the caller's list at once.
    if (!edtSearcClientValue->text().isEmpty())
        search();
}

void Tkhzlshow::search()
{
    // Without a connection F6 does nothing; FormShow is what sets the connection.
    if (!ADOQuery1.connection())
        return;
    const MemberSearchCondition condition = FreeTextCondition(edtSearcClientValue->text());
    openList(MemberSearchSql + condition.sql, condition.values);
}

bool Tkhzlshow::openList(const QString &sql, const QVariantList &values)
{
    try {
        ADOQuery1.open(sql, values);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
    // The current index goes to the first member, on column 1 beside the numbering column, so F5
    // or Enter picks it without a click; with no rows nothing is made current.
    if (m_columns->rowCount() > 0)
        dbGridClient->setCurrentIndex(m_columns->index(0, 1));
    fitColumns();
    return true;
}

void Tkhzlshow::fitColumns()
{
    dbGridClient->resizeColumnsToContents();
    // Every column in view: the popup widens as far as its screen has room, never narrows.
    const int overflow =
        dbGridClient->horizontalHeader()->length() - dbGridClient->viewport()->width();
    if (overflow <= 0)
        return;
    // Example: headers 900 wide in a 600 viewport give an overflow of 300, so a 640 popup asks for
    // 940; that is cut to the room on screen, say 800. With 640 or less room it stays as it is.
    const int width = std::min(this->width() + overflow, RoomOnScreen(*this).width());
    if (width <= this->width())
        return;
    resize(width, height());
    // Called after the resize because the wider window may now reach past the screen edge.
    KeepWithinScreen(*this);
}

void Tkhzlshow::confirm()
{
    // Accepts even with an empty list; chosenRecord then returns nothing.
    accept();
}

std::optional<QSqlRecord> Tkhzlshow::chosenRecord() const
{
    if (!ADOQuery1.active() || m_columns->rowCount() == 0)
        return std::nullopt;
    // An invalid current index has row -1, which falls back to the first row; the check above
    // makes sure row 0 exists.
    const int row = std::max(0, dbGridClient->currentIndex().row());
    return ADOQuery1.record(row);
}

void Tkhzlshow::keyPressEvent(QKeyEvent *event)
{
    // Only bare F6 and F5 are taken here; keys with a modifier, and Esc, go to QDialog, which
    // rejects on Esc.
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        search();
        return;
    }
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QSqlRecord> ChooseMemberRecord(QWidget *parent, const MemberLookupRequest &request)
{
    // The popup is owned here and deleted on return, after its record has been read.
    const std::unique_ptr<Tkhzlshow> popup(new Tkhzlshow(parent));
    popup->setCallerSql(request.sql, request.values);
    // Set before the show, so FormShow searches with this text at once.
    popup->edtSearcClientValue->setText(request.searchText);
    if (request.position)
        popup->move(*request.position);
    // A cancel gives nothing; an accept on an empty list also gives nothing, through chosenRecord.
    if (vcl::ShowModal(popup.get()) != QDialog::Accepted)
        return std::nullopt;
    return popup->chosenRecord();
}
