// The sale's lines: totals, the quick scan and the line commands.
#include "sales/TuFmuCustomXF.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "platform/vcl/dialogs.h"
#include "sales/TuFmspxfMod.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/checkout_totals.h"
#include "sales/goods_choosers.h"
#include "sales/goods_lines.h"
#include "sales/goods_search.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace {

const QString SaleLines = QStringLiteral("SELECT * FROM tempxf");

} // namespace

void TuFmuCustomXF::reopenLines()
{
    // Reopening is what brings the grid in line with tempxf after any insert, update or delete.
    dmSMS->spxfADOQuery.open(SaleLines);
}

void TuFmuCustomXF::showTotals(const QString &count, const QString &total)
{
    Label5->setText(QStringLiteral("  商品数量:") + count);
    // The total also goes into the amount-due edit, replacing any amount typed there.
    bsSkinEdit1->setText(total);
    Label4->setText(QStringLiteral("  共:￥") + total);
}

void TuFmuCustomXF::RefreshTotals()
{
    const SaleListTotals totals = SumSaleList(*dmSMS);
    // The count shows only the whole part of the summed quantity. For example, 2.5 units show as
    // 2.
    showTotals(QString::number(totals.quantity.wholePart()), totals.amount.toText());
    reopenLines();
}

void TuFmuCustomXF::RefreshTotalsRounded()
{
    // With an empty list this returns before any change, so the labels, the amount due and the
    // grid keep their last state.
    if (SaleListIsEmpty(*dmSMS))
        return;
    const SaleListTotals totals = SumSaleList(*dmSMS);
    // Only the amount is rounded half up to a whole number, so a total of 12.5 shows as 13. The
    // count is computed as in RefreshTotals.
    showTotals(QString::number(totals.quantity.wholePart()),
               RoundHalfUp(totals.amount).toText());
    reopenLines();
}

void TuFmuCustomXF::RefreshTotalsAsTicked()
{
    try {
        if (bsSkinCheckRadioBox2->isChecked())
            RefreshTotalsRounded();
        else
            RefreshTotals();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuCustomXF::bsSkinEdit1Edited(const QString &text)
{
    // Only the total label follows the typed amount; tempxf and the count stay unchanged.
    Label4->setText(QStringLiteral("  共:￥") + text);
}

void TuFmuCustomXF::bsSkinEdit6Return()
{
    const QString text = bsSkinEdit6->text();
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入要查找的内容。"), vcl::CaptionNotice);
        return;
    }
    try {
        TDataset &goods = dmSMS->spADOQuery;
        // Exactly one match adds the goods at once. Zero matches or several open the TuFmSPshow
        // list, and the label then shows the number of matches instead of the stock.
        const int found = SearchGoods(goods, text);
        bsSkinLabel8->setText(QStringLiteral("商品库存：")
                              + (found > 0 ? goods.text(QStringLiteral("sl")) : QString()));
        if (found == 1) {
            addScannedGoods();
            return;
        }
        bsSkinLabel8->setText(QStringLiteral("商品共：%1种").arg(found));
        const std::unique_ptr<TuFmSPshow> list(new TuFmSPshow(this));
        list->move(pos() + QPoint(140, 230));
        if (vcl::ShowModal(list.get()) != QDialog::Accepted) {
            // Cancelling the list clears the scan text and adds nothing.
            bsSkinEdit6->clear();
            reopenLines();
            return;
        }
        const std::optional<QSqlRecord> chosen = list->chosenGoods();
        if (!chosen)
            return;
        // The chosen goods are reloaded by ID into spADOQuery, because addScannedGoods reads row 0
        // of that dataset.
        goods.open(QStringLiteral("SELECT * FROM spxx WHERE ID = ?"),
                   {chosen->value(QStringLiteral("ID"))});
        if (goods.isEmpty())
            return;
        bsSkinLabel8->setText(QStringLiteral("商品库存：") + goods.text(QStringLiteral("sl")));
        addScannedGoods();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuCustomXF::addScannedGoods()
{
    const QSqlRecord goods = dmSMS->spADOQuery.record(0);
    // Stock below 1 is refused before any line is written. AddScannedGoods can still refuse with
    // OutOfStock, for example when the list already holds the stock.
    if (GoodsStock(goods) < 1) {
        reopenLines();
        vcl::MessageBox(QStringLiteral("商品库存不足，请先进货！"), vcl::CaptionSystem);
        return;
    }
    if (AddScannedGoods(*dmSMS, goods, false) == GoodsLineOutcome::OutOfStock) {
        reopenLines();
        vcl::MessageBox(OutOfStockRefusal, vcl::CaptionSystem);
        return;
    }
    RefreshTotalsAsTicked();
    bsSkinEdit6->clear();
    reopenLines();
}

void TuFmuCustomXF::btnChooseGoodsClick()
{
    {
        // The picker lives in its own block so it is destroyed before totals are recomputed from
        // the lines it wrote to tempxf.
        const std::unique_ptr<TuFmuAddspXF> picker(new TuFmuAddspXF(this));
        vcl::ShowModal(picker.get());
    }
    RefreshTotalsAsTicked();
    try {
        reopenLines();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

int TuFmuCustomXF::currentLine() const
{
    TDataset &lines = dmSMS->spxfADOQuery;
    if (!lines.active() || lines.isEmpty())
        return -1;
    // With no current index, row is −1 and is raised to 0. A row past the end or one with a blank
    // spmc gives −1, which makes the line commands do nothing.
    const int row = std::max(0, bsSkinDBGrid1->currentIndex().row());
    if (row >= lines.recordCount() || lines.text(row, QStringLiteral("spmc")).trimmed().isEmpty())
        return -1;
    return row;
}

void TuFmuCustomXF::btnModifyGoodsClick()
{
    const int row = currentLine();
    if (row < 0)
        return;
    ChangeGoodsLine(this, dmSMS->spxfADOQuery, row, false);
    RefreshTotalsAsTicked();
}

void TuFmuCustomXF::btnDeleteGoodsClick()
{
    const int row = currentLine();
    if (row < 0)
        return;
    TDataset &lines = dmSMS->spxfADOQuery;
    const QString name = lines.text(row, QStringLiteral("spmc")).trimmed();
    if (vcl::MessageBox(QStringLiteral("确认要删除商品 ") + name + QStringLiteral(" 吗?"),
                        vcl::CaptionSystem, vcl::Buttons::YesNo, vcl::Icon::Question)
        == vcl::Answer::Yes) {
        try {
            // The line is deleted by its ID. Totals are refreshed below even when the user answers
            // No.
            dmSMS->ExecSql(QStringLiteral("DELETE FROM tempxf WHERE ID = ?"),
                           {lines.value(row, QStringLiteral("ID"))});
        } catch (const DatabaseError &error) {
            vcl::ShowError(error.message());
        }
    }
    RefreshTotalsAsTicked();
}

void TuFmuCustomXF::btnGiftClick()
{
    const int row = currentLine();
    if (row < 0)
        return;
    TDataset &lines = dmSMS->spxfADOQuery;
    const QString name = lines.text(row, QStringLiteral("spmc")).trimmed();
    // A name that already carries the gift marker is refused, so the marker is never added twice.
    if (IsGiftLine(name)) {
        vcl::MessageBox(QStringLiteral("该商品已为赠送，若不赠送，请点击 删除商品！"),
                        vcl::CaptionNoticeInfo);
        return;
    }
    if (vcl::MessageBox(QStringLiteral("确认要赠送商品 【") + name + QStringLiteral("】 吗?"),
                        vcl::CaptionSystem, vcl::Buttons::YesNo, vcl::Icon::Question)
        == vcl::Answer::Yes) {
        try {
            // The line is renamed with the gift marker, and dzl and hjje are set to zero, so the
            // gift adds nothing to the refreshed total.
            UpdateRow(dmSMS->connClient.database(), QStringLiteral("tempxf"),
                      lines.value(row, QStringLiteral("ID")).toLongLong(),
                      {{QStringLiteral("spmc"), GiftMarker + name},
                       {QStringLiteral("dzl"), QStringLiteral("0")},
                       {QStringLiteral("hjje"), 0}});
        } catch (const DatabaseError &error) {
            vcl::ShowError(error.message());
        }
    }
    RefreshTotalsAsTicked();
}
