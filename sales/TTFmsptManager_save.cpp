// The goods editor's save: its checks, then the row and its log line in one transaction.
#include "sales/TTFmsptManager.h"

#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/pinyin.h"
#include "data/schema/field_text.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_checks.h"
#include "sales/goods_store.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

bool isBlank(const QLineEdit *edit)
{
    // Whitespace-only text counts as blank.
    return edit->text().trimmed().isEmpty();
}

} // namespace

bool TTFmsptManager::numbersFit()
{
    struct Field {
        QLineEdit *edit;
        const char16_t *caption;
        GoodsNumberRule rule;
    };
    const Field fields[] = {
        {djEdit, u"商品单价", GoodsNumberRule::Amount},
        {jhdjEdit, u"商品进价", GoodsNumberRule::Amount},
        {zgkcEdit, u"最高库存", GoodsNumberRule::WholeNumber},
        {zdkcEdit, u"最低库存", GoodsNumberRule::WholeNumber},
        {zdzkEdit, u"最低折扣", GoodsNumberRule::Number},
        {spzkEdit, u"商品折扣", GoodsNumberRule::DiscountFactor},
        {spdpjEdit, u"吊牌价", GoodsNumberRule::OptionalAmount},
    };
    // Fields are checked in table order, and only the first failure is reported; if both 商品单价 and
    // 商品折扣 are wrong, only 商品单价 gets the message and focus.
    for (const Field &field : fields) {
        if (!GoodsNumberFits(field.rule, field.edit->text())) {
            notice(GoodsNumberError(QString::fromUtf16(field.caption)));
            field.edit->setFocus();
            return false;
        }
    }
    return true;
}

void TTFmsptManager::saveButtonClick()
{
    // Blank numeric fields become "0" before any check, so they are written as 0 instead of empty.
    // spzk and spdpj are not in this list.
    for (QLineEdit *edit : {djEdit, slEdit, zgkcEdit, zdkcEdit, zdzkEdit, jhdjEdit}) {
        if (isBlank(edit))
            edit->setText(QStringLiteral("0"));
    }
    // Both the hidden ID and the shown name are needed, so a group name without an ID is refused
    // too.
    if (isBlank(groupIdEdit) || isBlank(lidtextEdit)) {
        notice(QStringLiteral("商品类别必须选择。"));
        return;
    }
    if (isBlank(spmcEdit)) {
        notice(QStringLiteral("商品名称不能为空。"));
        spmcEdit->setFocus();
        return;
    }
    if (isBlank(sbhEdit)) {
        notice(QStringLiteral("商品编号不能为空。"));
        sbhEdit->setFocus();
        return;
    }
    // In change mode a missing ID (prepareChange never called) fails here instead of saving a new
    // row.
    if (!dmSMS || (!AddMode && !m_goodsId)) {
        notice(QStringLiteral("保存失败。"));
        return;
    }
    // The goods itself never counts as a duplicate, so a change keeping both passes.
    const std::optional<int> self = AddMode ? std::nullopt : m_goodsId;
    const QString number = sbhEdit->text();
    const QString barcode = txmEdit->text();
    try {
        // The duplicate checks run before the number checks, and a database error during them
        // cancels the save.
        if (GoodsNumberTaken(*dmSMS, number, self)) {
            notice(AddMode ? QStringLiteral("商品编号重复，请手动或者自动输入！")
                           : QStringLiteral("商品编号重复！"));
            return;
        }
        // An empty barcode is allowed and is never checked for duplicates.
        if (!barcode.isEmpty() && GoodsBarcodeTaken(*dmSMS, barcode, self)) {
            notice(QStringLiteral("商品条形码不能重复！"));
            return;
        }
    } catch (const DatabaseError &) {
        notice(QStringLiteral("保存失败。"));
        return;
    }
    // A failed number check leaves any blank fields already set to "0" above.
    if (!numbersFit())
        return;

    const QString name = spmcEdit->text();
    // A change while purchase prices are hidden keeps the stored one.
    const bool writePurchasePrice = AddMode || !MainWindowState.HidePurchasePrice;
    // createtime is set to now on every save, a change included, and jm is worked out again from
    // the current name.
    RowColumns columns = {{QStringLiteral("spdw"), spdwEdit->text()},
                          {QStringLiteral("spmc"), name},
                          {QStringLiteral("createtime"), datetime::StoredDateTime(vcl::Now())},
                          {QStringLiteral("txm"), barcode},
                          {QStringLiteral("sbh"), number},
                          {QStringLiteral("jm"), PinyinInitials(name)},
                          {QStringLiteral("sgg"), sggEdit->text()},
                          {QStringLiteral("dj"), djEdit->text()}};
    // jhdj is left out of the column list, so the stored purchase price is not touched.
    if (writePurchasePrice)
        columns.emplace_back(QStringLiteral("jhdj"), jhdjEdit->text());
    // cx is always written as false, on a change too.
    columns.insert(columns.end(), {{QStringLiteral("zdkc"), zdkcEdit->text()},
                                   {QStringLiteral("zgkc"), zgkcEdit->text()},
                                   {QStringLiteral("zdzk"), zdzkEdit->text()},
                                   {QStringLiteral("spmm"), spmmMemo->toPlainText()},
                                   {QStringLiteral("cx"), YesNoValue(false)},
                                   {QStringLiteral("pid"), groupIdEdit->text()},
                                   {QStringLiteral("lidtext"), lidtextEdit->text()},
                                   {QStringLiteral("spys"), spysBox->currentText()},
                                   {QStringLiteral("spcm"), spcmBox->currentText()},
                                   {QStringLiteral("spjj"), spjjBox->currentText()},
                                   {QStringLiteral("spgys"), spgysEdit->text()},
                                   {QStringLiteral("spzk"), spzkEdit->text()},
                                   {QStringLiteral("spdpj"), spdpjEdit->text()},
                                   {QStringLiteral("sppp"), spppEdit->text()},
                                   {QStringLiteral("spcj"), spcjEdit->text()},
                                   {QStringLiteral("spzp"), spzpEdit->text()}});
    // The log line starts with 增加 or 修改 according to the mode, followed by the goods name.
    const QString logText =
        (AddMode ? QStringLiteral("商品资料增加：") : QStringLiteral("商品资料修改：")) + name;
    try {
        // With no ID SaveGoods appends a row; otherwise it changes that goods. On error m_savedId
        // keeps its earlier value and the dialog stays open.
        m_savedId = SaveGoods(*dmSMS, self, logText, columns);
    } catch (const DatabaseError &) {
        notice(QStringLiteral("保存失败。"));
        return;
    }
    // Accept is reached only after a successful save, so a caller can read savedGoodsId once exec
    // returns Accepted.
    accept();
}
