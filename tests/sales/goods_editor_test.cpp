/*
 * Covers the goods number rules, the automatic barcode code, and the goods editor's add and change
 * paths. It checks the order of required fields and that number and barcode clashes with other
 * goods are found regardless of case. It also checks per-field format refusals, that stock and a
 * hidden purchase price are kept, that only the goods being edited is written whatever spADOQuery
 * shows, and that a failed insert rolls back. The rest covers automatic numbers and barcodes,
 * duplicate-barcode queries and the pictures of stored barcodes. Saved rows are read back by
 * joining several columns with '|' in one SQL result, and log lines are counted in syslog.
 */
#include "sales/goods_checks.h"
#include "sales/goods_barcode.h"
#include "sales/ean13.h"
#include "tests/sales/goods_editor_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using GoodsEditorTest = GoodsEditorFixture;

TEST(GoodsChecks, NumbersFitTheirRules)
{
    struct Case {
        GoodsNumberRule rule;
        const char *text;
        bool fits;
    };
    // Amount takes non-negative numbers only, and OptionalAmount also takes empty text.
    // WholeNumber takes negative integers but no fractions. DiscountFactor takes empty, 0.8 and 1,
    // but not 0 or 1.2.
    const Case cases[] = {
        {GoodsNumberRule::Amount, "12.5", true},     {GoodsNumberRule::Amount, "0", true},
        {GoodsNumberRule::Amount, "-1", false},      {GoodsNumberRule::Amount, "", false},
        {GoodsNumberRule::Amount, "12元", false},    {GoodsNumberRule::OptionalAmount, "", true},
        {GoodsNumberRule::OptionalAmount, "-0.01", false},
        {GoodsNumberRule::WholeNumber, "-3", true},  {GoodsNumberRule::WholeNumber, "2.5", false},
        {GoodsNumberRule::WholeNumber, "abc", false}, {GoodsNumberRule::Number, "0.85", true},
        {GoodsNumberRule::Number, "八折", false},    {GoodsNumberRule::DiscountFactor, "", true},
        {GoodsNumberRule::DiscountFactor, "1", true}, {GoodsNumberRule::DiscountFactor, "0.8", true},
        {GoodsNumberRule::DiscountFactor, "0", false}, {GoodsNumberRule::DiscountFactor, "1.2", false},
    };
    for (const Case &test : cases)
        EXPECT_EQ(GoodsNumberFits(test.rule, QString::fromUtf8(test.text)), test.fits)
            << test.text;
    // The label's leading spaces are dropped and 格式不正确！ is appended.
    EXPECT_EQ(GoodsNumberError(QStringLiteral("    吊牌价")), QStringLiteral("吊牌价格式不正确！"));
}

TEST(GoodsBarcode, AutomaticCodes)
{
    // Prefix, then company code, then ID plus one as five digits: 41 gives 690 0001 00042, and 0
    // gives 00001.
    EXPECT_EQ(AutomaticBarcodeCode(41, QStringLiteral("690"), QStringLiteral("0001")),
              QStringLiteral("690000100042"));
    EXPECT_EQ(AutomaticBarcodeCode(0, QStringLiteral("690"), QStringLiteral("0001")),
              QStringLiteral("690000100001"));
    // Short prefixes and serials of six digits make no 12-digit code.
    EXPECT_EQ(AutomaticBarcodeCode(41, QStringLiteral("69"), QStringLiteral("01")),
              QStringLiteral("690100042"));
    // 99999 plus one is 100000, six digits, so the code grows to 13 characters.
    EXPECT_EQ(AutomaticBarcodeCode(99999, QStringLiteral("690"), QStringLiteral("0001")),
              QStringLiteral("6900001100000"));
    EXPECT_TRUE(IsTwelveDigits(QStringLiteral("690000100042")));
    EXPECT_FALSE(IsTwelveDigits(QStringLiteral("69000010004A")));
}

TEST_F(GoodsEditorTest, AddsAGoodsAndReadsItBack)
{
    // Fixed so the stored createtime can be compared exactly.
    m_clock.set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    TTFmsptManager editor;
    openToAdd(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("增加商品"));
    EXPECT_TRUE(editor.checkBarcodeButton->isVisible());
    // When adding, stock shows 0 and cannot be edited.
    EXPECT_EQ(editor.slEdit->text(), QStringLiteral("0"));
    EXPECT_FALSE(editor.slEdit->isEnabled());
    editor.spmcEdit->setText(QStringLiteral("矿泉水a"));
    editor.sbhEdit->setText(QStringLiteral("S-001"));
    editor.txmEdit->setText(QStringLiteral("6900001000013"));
    editor.djEdit->setText(QStringLiteral("2.5"));
    // An empty purchase price is stored as 0.
    editor.jhdjEdit->clear();
    editor.zgkcEdit->setText(QStringLiteral("100"));
    editor.spzkEdit->setText(QStringLiteral("0.9"));
    editor.spysBox->setCurrentText(QStringLiteral("天蓝"));
    editor.spjjBox->setCurrentText(QStringLiteral("夏季"));
    click(editor.saveButton);

    ASSERT_TRUE(editor.savedGoodsId().has_value()) << m_dialogs.lastText().toStdString();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const QVariantList id = {*editor.savedGoodsId()};
    const QString row = QStringLiteral(" FROM spxx WHERE ID = ?");
    // jm is the name's initials with the Latin letter kept, so 矿泉水a gives KQSa.
    EXPECT_EQ(text("SELECT jm || '|' || pid || '|' || lidtext || '|' || sbh || '|' || txm" + row, id),
              QStringLiteral("KQSa|%1|饮料|S-001|6900001000013").arg(m_groupId));
    EXPECT_EQ(text("SELECT createtime" + row, id), QStringLiteral("2026-03-04 05:06:07"));
    // The price 2.5 is stored as 25000; empty minimum stock, cx and sl are 0.
    EXPECT_EQ(text("SELECT dj || '|' || jhdj || '|' || zgkc || '|' || zdkc || '|' || cx || '|' || sl"
                   + row, id),
              QStringLiteral("25000|0|100|0|0|0"));
    // The discount is stored as typed, 0.9, and the empty lowest discount becomes 0.
    EXPECT_EQ(text("SELECT spzk || '|' || spys || '|' || spjj || '|' || zdzk" + row, id),
              QStringLiteral("0.9|天蓝|夏季|0"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM syslog WHERE cznr = ?",
                   {QStringLiteral("商品资料增加：矿泉水a")}),
              QStringLiteral("1"));
}

TEST_F(GoodsEditorTest, RequiredFieldsAreRefusedInOrder)
{
    // Checks run in the order group, name, number, and only the first failure is shown. A name of
    // spaces counts as empty. Each failure after the group moves focus to its field.
    struct Case {
        const char *name;
        QString groupId;
        QString goodsName;
        QString number;
        QString message;
        const char *focus;
    };
    const Case cases[] = {
        {"no group", QString(), QStringLiteral("可乐"), QStringLiteral("1"),
         QStringLiteral("商品类别必须选择。"), nullptr},
        {"no name", QStringLiteral("g"), QStringLiteral("  "), QString(),
         QStringLiteral("商品名称不能为空。"), "spmcEdit"},
        {"no number", QStringLiteral("g"), QStringLiteral("可乐"), QString(),
         QStringLiteral("商品编号不能为空。"), "sbhEdit"},
    };
    for (const Case &test : cases) {
        TTFmsptManager editor;
        // The case's groupId only marks whether a group is given; the fixture's real group is
        // used.
        editor.prepareAdd(test.groupId.isEmpty() ? QString() : QString::number(m_groupId),
                          test.groupId.isEmpty() ? QString() : QStringLiteral("饮料"));
        editor.show();
        editor.spmcEdit->setText(test.goodsName);
        editor.sbhEdit->setText(test.number);
        click(editor.saveButton);
        EXPECT_EQ(m_dialogs.lastText(), test.message) << test.name;
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示")) << test.name;
        if (test.focus) {
            ASSERT_NE(editor.focusWidget(), nullptr) << test.name;
            EXPECT_EQ(editor.focusWidget()->objectName(), QLatin1String(test.focus)) << test.name;
        }
        // A refusal keeps the editor open and writes no row.
        EXPECT_TRUE(editor.isVisible()) << test.name;
        EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM spxx")), QStringLiteral("0"))
            << test.name;
    }
}

TEST_F(GoodsEditorTest, NumbersAndBarcodesOfOtherGoodsAreRefusedWithoutCase)
{
    // Rows of other goods hold ab-01 and xy690; the row edited later holds CD-02 and zz7.
    addGoods(QStringLiteral("雪碧"), QStringLiteral("ab-01"), QStringLiteral("xy690"));
    const int own = addGoods(QStringLiteral("可乐"), QStringLiteral("CD-02"), QStringLiteral("zz7"));
    struct Case {
        const char *name;
        bool add;
        QString number;
        QString barcode;
        QString message;
    };
    // Case is ignored: AB-01 clashes with ab-01 and XY690 with xy690. The number message differs
    // between add and change.
    const Case cases[] = {
        {"add, number", true, QStringLiteral("AB-01"), QString(),
         QStringLiteral("商品编号重复，请手动或者自动输入！")},
        {"add, barcode", true, QStringLiteral("new"), QStringLiteral("XY690"),
         QStringLiteral("商品条形码不能重复！")},
        {"change, number", false, QStringLiteral("Ab-01"), QStringLiteral("zz7"),
         QStringLiteral("商品编号重复！")},
        {"change, barcode", false, QStringLiteral("CD-02"), QStringLiteral("xY690"),
         QStringLiteral("商品条形码不能重复！")},
    };
    for (const Case &test : cases) {
        // Cleared so that lastText belongs to this case only.
        m_dialogs.clear();
        TTFmsptManager editor;
        if (test.add)
            openToAdd(editor);
        else
            editor.prepareChange(own, false);
        editor.show();
        editor.spmcEdit->setText(QStringLiteral("新品"));
        editor.sbhEdit->setText(test.number);
        editor.txmEdit->setText(test.barcode);
        click(editor.saveButton);
        EXPECT_EQ(m_dialogs.lastText(), test.message) << test.name;
        EXPECT_FALSE(editor.savedGoodsId()) << test.name;
    }
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM spxx")), QStringLiteral("2"));

    // A change keeping both, in other case too, passes.
    m_dialogs.clear();
    TTFmsptManager editor;
    editor.prepareChange(own, false);
    editor.show();
    // The row's own number and barcode in another case are no clash with itself, and they are
    // stored as typed, cd-02ZZ7.
    editor.sbhEdit->setText(QStringLiteral("cd-02"));
    editor.txmEdit->setText(QStringLiteral("ZZ7"));
    click(editor.saveButton);
    EXPECT_EQ(editor.savedGoodsId(), own) << m_dialogs.lastText().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT sbh || txm FROM spxx WHERE ID = ?"), {own}),
              QStringLiteral("cd-02ZZ7"));
}

TEST_F(GoodsEditorTest, BadNumbersAreRefusedAtTheirField)
{
    struct Case {
        const char *field;
        const char *text;
        const char16_t *message;
    };
    // Each field gets one bad value, and the message names the field: 1.5 is no whole number, 0 is
    // no discount factor, and -5 is no amount.
    const Case cases[] = {
        {"djEdit", "abc", u"商品单价格式不正确！"},
        {"jhdjEdit", "-1", u"商品进价格式不正确！"},
        {"zgkcEdit", "1.5", u"最高库存格式不正确！"},
        {"zdkcEdit", "十", u"最低库存格式不正确！"},
        {"zdzkEdit", "x", u"最低折扣格式不正确！"},
        {"spzkEdit", "0", u"商品折扣格式不正确！"},
        {"spdpjEdit", "-5", u"吊牌价格式不正确！"},
    };
    for (const Case &test : cases) {
        TTFmsptManager editor;
        openToAdd(editor);
        editor.spmcEdit->setText(QStringLiteral("可乐"));
        editor.sbhEdit->setText(QStringLiteral("K1"));
        auto *edit = editor.findChild<QLineEdit *>(QLatin1String(test.field));
        ASSERT_NE(edit, nullptr) << test.field;
        edit->setText(QString::fromUtf8(test.text));
        click(editor.saveButton);
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(test.message)) << test.field;
        // Focus moves to the refused field itself.
        EXPECT_EQ(editor.focusWidget(), edit) << test.field;
        EXPECT_TRUE(editor.isVisible()) << test.field;
    }
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM spxx")), QStringLiteral("0"));
    // Refused saves write no log line either.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr LIKE '商品资料%'")),
              QStringLiteral("0"));
}

TEST_F(GoodsEditorTest, AChangeKeepsTheStockAndHiddenPurchasePrice)
{
    const int id = addGoods(QStringLiteral("可乐"), QStringLiteral("K1"), QString());
    // The field shows 0, yet the stored 35000 is kept on save, and so is stock 7.
    MainWindowState.HidePurchasePrice = true;
    m_clock.set(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    TTFmsptManager editor;
    editor.prepareChange(id, false);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改商品"));
    EXPECT_EQ(editor.jhdjEdit->text(), QStringLiteral("0"));
    // The barcode check button is not shown in change mode.
    EXPECT_FALSE(editor.checkBarcodeButton->isVisible());
    editor.spmcEdit->setText(QStringLiteral("百事可乐"));
    click(editor.saveButton);

    ASSERT_EQ(editor.savedGoodsId(), id) << m_dialogs.lastText().toStdString();
    // jm is computed again from the new name, BSKL, and createtime is set from the clock.
    EXPECT_EQ(text(QStringLiteral("SELECT spmc || '|' || jm || '|' || jhdj || '|' || sl || '|' || "
                                  "createtime FROM spxx WHERE ID = ?"),
                   {id}),
              QStringLiteral("百事可乐|BSKL|35000|7|2026-05-06 07:08:09"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                   {QStringLiteral("商品资料修改：百事可乐")}),
              QStringLiteral("1"));

    // Shown again without hiding, the stored price is there.
    MainWindowState.HidePurchasePrice = false;
    TTFmsptManager again;
    // Opened with true as the second argument, and the save button is hidden.
    again.prepareChange(id, true);
    again.show();
    // 35000 is shown as 3.5, the same ten-thousand scale as the price.
    EXPECT_EQ(again.jhdjEdit->text(), QStringLiteral("3.5"));
    EXPECT_FALSE(again.saveButton->isVisible());
}

TEST_F(GoodsEditorTest, AChangeWritesOnlyItsOwnGoodsWhateverTheGridShows)
{
    const int first = addGoods(QStringLiteral("可乐"), QStringLiteral("K1"), QString());
    const int second = addGoods(QStringLiteral("雪碧"), QStringLiteral("K2"), QString());
    // spADOQuery either sits on the second row or is closed, and the save must change only the
    // first row in both cases.
    for (const bool gridOpen : {true, false}) {
        if (gridOpen)
            m_module->spADOQuery.open(QStringLiteral("SELECT * FROM spxx WHERE ID = ?"), {second});
        else
            m_module->spADOQuery.close();
        TTFmsptManager editor;
        editor.prepareChange(first, false);
        editor.show();
        const QString name = gridOpen ? QStringLiteral("可乐A") : QStringLiteral("可乐B");
        editor.spmcEdit->setText(name);
        click(editor.saveButton);
        EXPECT_EQ(text(QStringLiteral("SELECT spmc FROM spxx WHERE ID = ?"), {first}), name);
        EXPECT_EQ(text(QStringLiteral("SELECT spmc FROM spxx WHERE ID = ?"), {second}),
                  QStringLiteral("雪碧"));
    }
}

TEST_F(GoodsEditorTest, AFailedSaveRollsBackAndKeepsTheInput)
{
    // The trigger aborts every insert into spxx, so the save fails inside the database.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON spxx "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TTFmsptManager editor;
    openToAdd(editor);
    editor.spmcEdit->setText(QStringLiteral("可乐"));
    editor.sbhEdit->setText(QStringLiteral("K1"));
    click(editor.saveButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存失败。"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.spmcEdit->text(), QStringLiteral("可乐"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr LIKE '商品资料%'")),
              QStringLiteral("0"));
    // No transaction is left open and no log line is written, and the typed input stays in the
    // editor.
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

TEST_F(GoodsEditorTest, AutomaticNumberAndBarcode)
{
    // ID 41 is the only and highest row.
    run(QStringLiteral("INSERT INTO spxx (ID, spmc, sbh) VALUES (41, '旧', 'OLD')"));
    m_clock.set(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    TTFmsptManager editor;
    openToAdd(editor);
    click(editor.autoNumberButton);
    // The number is 100041 followed by the clock as 20240506070809.
    EXPECT_EQ(editor.sbhEdit->text(), QStringLiteral("10004120240506070809"));

    click(editor.autoBarcodeButton);
    // The highest ID is 41, so the serial is 42 with prefix 690 and company 0001, and the check
    // digit is appended.
    const QString code = QStringLiteral("690000100042");
    EXPECT_EQ(editor.txmEdit->text(), code + Ean13CheckDigit(code));
    EXPECT_FALSE(editor.barcodePicture->pixmap().isNull());
    // Two pictures are kept: 482×73 for the editor and 750×140 for printing.
    EXPECT_EQ(editor.barcodePictures().large.size(), QSize(482, 73));
    EXPECT_EQ(editor.barcodePictures().print.size(), QSize(750, 140));

    // Codes of other than 12 digits fill nothing.
    for (const auto &[prefix, company] :
         {std::pair{QStringLiteral("69"), QStringLiteral("01")},
          std::pair{QStringLiteral("6900"), QStringLiteral("0001")}}) {
        // 69 with 01 gives nine digits and 6900 with 0001 gives thirteen; both are refused, and
        // the barcode stays empty.
        MainWindowState.PrinterSettings.CountryPrefix = prefix;
        MainWindowState.PrinterSettings.CompanyCode = company;
        editor.txmEdit->clear();
        m_dialogs.clear();
        click(editor.autoBarcodeButton);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("输入的不是12位数字！"));
        EXPECT_TRUE(editor.txmEdit->text().isEmpty());
    }
}

TEST_F(GoodsEditorTest, BarcodeDuplicateQuery)
{
    // The stored barcode contains a quote, and the check still finds the typed one as a clash.
    addGoods(QStringLiteral("可乐"), QStringLiteral("K1"), QStringLiteral("69'01"));
    TTFmsptManager editor;
    openToAdd(editor);
    editor.txmEdit->setText(QStringLiteral("69'01"));
    click(editor.checkBarcodeButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("条形码重复，请重设置。"));
    editor.txmEdit->setText(QStringLiteral("69'02"));
    // A barcode no goods holds is reported as usable, under the caption 提示.
    click(editor.checkBarcodeButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该条形码可以使用。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
}

TEST_F(GoodsEditorTest, StoredBarcodesShowTheirPictures)
{
    // A 12-digit barcode hides the auto button; a 13-digit one leaves it visible and enabled. Both
    // show a picture, and neither opens a dialog.
    const int twelve = addGoods(QStringLiteral("可乐"), QStringLiteral("K1"),
                                QStringLiteral("690000100001"));
    const int thirteen = addGoods(QStringLiteral("雪碧"), QStringLiteral("K2"),
                                  QStringLiteral("6900001000020"));
    TTFmsptManager withTwelve;
    withTwelve.prepareChange(twelve, false);
    withTwelve.show();
    EXPECT_FALSE(withTwelve.autoBarcodeButton->isVisible());
    EXPECT_FALSE(withTwelve.barcodePicture->pixmap().isNull());
    EXPECT_FALSE(withTwelve.barcodePictures().print.isNull());

    TTFmsptManager withThirteen;
    withThirteen.prepareChange(thirteen, false);
    withThirteen.show();
    EXPECT_TRUE(withThirteen.autoBarcodeButton->isVisible());
    EXPECT_TRUE(withThirteen.autoBarcodeButton->isEnabled());
    EXPECT_FALSE(withThirteen.barcodePicture->pixmap().isNull());
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}
