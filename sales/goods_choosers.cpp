/*
 * Builds the goods choosers: dialogs whose grid shows the shared query spADOQuery through a
 * numbered column model, with a count label and confirm and cancel buttons. The base class lays
 * out and wires the dialog and selects the first row; chosenGoods maps the grid's current row back
 * to the dataset. TuFmSPshow adds the count when shown. Tfchoosesp puts a search row on top that
 * refills the shared query and reselects the first row. The model is built over spADOQuery once,
 * in the constructor.
 */
#include "sales/goods_choosers.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/numbered_columns_model.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/data_grid.h"
#include "platform/vcl/grid_column_fit.h"
#include "platform/vcl/screen_room.h"
#include "sales/goods_search.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These are the field names and captions of the grid's columns.
std::vector<NumberedColumnsModel::Column> chooserColumns()
{
    return {
        {QStringLiteral("sbh"), QStringLiteral("商品编号")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称")},
        {QStringLiteral("txm"), QStringLiteral("条形码")},
        {QStringLiteral("lidtext"), QStringLiteral("商品类型")},
        {QStringLiteral("sl"), QStringLiteral("库存")},
        {QStringLiteral("dj"), QStringLiteral("售价")},
    };
}

} // namespace

TGoodsChooser::TGoodsChooser(QWidget *parent, const QString &name, const QString &title,
                             const QString &cancelCaption)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    // Room for goods names of 30 characters beside their codes and prices, where the screen
    // has it.
    resize(QSize(1000, 420).boundedTo(RoomOnScreen(*this)));
    auto *layout = new QVBoxLayout(this);
    bsSkinDBGrid1 = NewGrid(QStringLiteral("bsSkinDBGrid1"), this);
    // The model puts "序号" ahead of the fields; selectFirstRow then places the cursor in column 1.
    m_columns = new NumberedColumnsModel(dmSMS->spADOQuery.model(), QStringLiteral("序号"),
                                         chooserColumns(), this);
    bsSkinDBGrid1->setModel(m_columns);
    FitGridColumns(*bsSkinDBGrid1);
    layout->addWidget(bsSkinDBGrid1, 1);
    auto *bar = new QHBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    bar->addWidget(Label1, 1);
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // "确认" is the default button, so Enter elsewhere in the dialog accepts.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(cancelCaption, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel is not auto-default, so giving it focus does not take Enter away from "确认".
    btnCancel->setAutoDefault(false);
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    layout->addLayout(bar);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bsSkinDBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    selectFirstRow();
}

std::optional<QSqlRecord> TGoodsChooser::chosenGoods() const
{
    TDataset &goods = dmSMS->spADOQuery;
    // The view's row is used directly as the dataset's row index, after checking that the dataset
    // is open and the row is in range.
    const int row = bsSkinDBGrid1->currentIndex().row();
    if (!goods.active() || row < 0 || row >= goods.recordCount())
        return std::nullopt;
    return goods.record(row);
}

void TGoodsChooser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened beside its owner's entry field, a wide chooser may reach past the screen's edge.
    KeepWithinScreen(*this);
}

void TGoodsChooser::selectFirstRow()
{
    // On an empty list no current row is set, so chosenGoods then gives nothing.
    if (m_columns->rowCount() > 0)
        bsSkinDBGrid1->setCurrentIndex(m_columns->index(0, 1));
}

TuFmSPshow::TuFmSPshow(QWidget *parent)
    : TGoodsChooser(parent, QStringLiteral("uFmSPshow"), QStringLiteral("选择商品"),
                    QStringLiteral("关闭"))
{
}

void TuFmSPshow::showEvent(QShowEvent *event)
{
    TGoodsChooser::showEvent(event);
    // The count is read each time the chooser is shown, from whatever spADOQuery holds at that
    // moment.
    Label1->setText(QStringLiteral("共 %1 种商品").arg(dmSMS->spADOQuery.recordCount()));
}

TFormspxxxs::TFormspxxxs(QWidget *parent)
    : TGoodsChooser(parent, QStringLiteral("Formspxxxs"), QStringLiteral("选择商品"),
                    QStringLiteral("取消"))
{
}

Tfchoosesp::Tfchoosesp(QWidget *parent)
    : TGoodsChooser(parent, QStringLiteral("fchoosesp"), QStringLiteral("查找并选择商品"),
                    QStringLiteral("取消"))
{
    auto *row = new QHBoxLayout;
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnSearch = new QPushButton(QStringLiteral("查询(回车)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Enter on the button, as its caption says, searches rather than confirming.
    btnSearch->setAutoDefault(true);
    row->addWidget(new QLabel(QStringLiteral("商品名称/编号/条形码："), this));
    row->addWidget(edtSearch, 1);
    row->addWidget(btnSearch);
    // The search row goes above the grid; layout() is the QVBoxLayout that the base constructor
    // made.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, row);
    // Enter in the box searches and goes no further: the default "确认" does not take it.
    edtSearch->installEventFilter(this);
    connect(btnSearch, &QPushButton::clicked, this, &Tfchoosesp::btnSearchClick);
}

bool Tfchoosesp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both Return and the keypad's Enter search. The event is consumed, so the default button
        // never sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSearchClick();
            return true;
        }
    }
    return TGoodsChooser::eventFilter(watched, event);
}

void Tfchoosesp::btnSearchClick()
{
    const QString text = edtSearch->text();
    // Blank text is refused with a notice, and the list stays as it was.
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入要查找的内容。"), vcl::CaptionNotice);
        return;
    }
    try {
        // SearchGoods refills spADOQuery, the label shows GoodsCountText of its result, and the
        // cursor returns to the first row.
        Label1->setText(GoodsCountText(SearchGoods(dmSMS->spADOQuery, text)));
        selectFirstRow();
    } catch (const DatabaseError &error) {
        // A failed search is shown as an error, and the dialog stays open.
        vcl::ShowError(error.message());
    }
}
