/*
 * Edits the amount that earns one point and eight sale options. FormCreate fills the amount and
 * the manual-price box from the account's config.ini, and the other boxes from MainWindowState.
 * Two click handlers keep dependent boxes consistent. bsSkinButton1Click validates, then saves the
 * account settings first and the system settings second, writing a log line after each, and
 * accepts only if both succeed. Each global is updated right after its own write succeeds, so a
 * failure part way leaves the earlier writes and globals changed. AttachPointsRuleSettings
 * installs OpenPointsRuleSettings as the main window's service.
 */
#include "app/system_commands/TxfszJF.h"

#include "app/TFmMain.h"
#include "app/system_options.h"
#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/ini_file.h"
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/database_backup.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The section that holds both config.ini keys, jfnumst and sdmd.
const QString Section = QStringLiteral("system");

// Boolean settings are stored as the strings "1" and "0".
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The amount as a whole number above 0; nothing otherwise.
std::optional<int> amountOf(const QString &text)
{
    // The text is trimmed first, so " 20 " gives 20. Inputs such as "0", "-5", "2.5" and "" all
    // give nullopt.
    bool isNumber = false;
    const int amount = text.trimmed().toInt(&isNumber);
    if (!isNumber || amount <= 0)
        return std::nullopt;
    return amount;
}

} // namespace

// The main window is both the parent and the object whose writers save the system settings.
TxfszJF::TxfszJF(TFmMain &main) : QDialog(&main), m_main(main)
{
    setObjectName(QStringLiteral("xfszJF"));
    setWindowTitle(QStringLiteral("消费积分设置"));
    auto *layout = new QVBoxLayout(this);

    auto *rule = new QHBoxLayout;
    bsSkinEdit2 = vcl::named(new QLineEdit(this), "bsSkinEdit2");
    // The points edit holds "1" and is disabled, so the rule always grants one point per amount.
    bsSkinEdit1 = vcl::named(new QLineEdit(QStringLiteral("1"), this), "bsSkinEdit1");
    bsSkinEdit1->setEnabled(false);
    for (QLineEdit *edit : {bsSkinEdit2, bsSkinEdit1}) {
        edit->setMaximumWidth(80);
        edit->installEventFilter(this);
    }
    rule->addWidget(new QLabel(QStringLiteral("消费"), this));
    rule->addWidget(bsSkinEdit2);
    rule->addWidget(new QLabel(QStringLiteral("元，计"), this));
    rule->addWidget(bsSkinEdit1);
    rule->addWidget(new QLabel(QStringLiteral("分"), this));
    rule->addStretch();
    layout->addLayout(rule);

    // Each check box gets its object name through vcl::named.
    const auto box = [this](const char *name, const QString &caption) {
        return vcl::named(new QCheckBox(caption, this), name);
    };
    bsSkinCheckRadioBox5 = box("bsSkinCheckRadioBox5",
                               QStringLiteral("是否允许手动设置消费单价，折扣，金额"));
    bsSkinCheckRadioBox8 = box("bsSkinCheckRadioBox8", QStringLiteral("使用商品折扣"));
    bsSkinCheckRadioBox7 =
        box("bsSkinCheckRadioBox7", QStringLiteral("商品折扣为1时，自动切换为会员折扣"));
    bsSkinCheckRadioBox6 = box("bsSkinCheckRadioBox6", QStringLiteral("不显示手机号码，地址"));
    bsSkinCheckRadioBox1 = box("bsSkinCheckRadioBox1", QStringLiteral("不显示进货价"));
    bsSkinCheckRadioBox2 = box("bsSkinCheckRadioBox2", QStringLiteral("会员自动升级"));
    bsSkinCheckRadioBox3 = box("bsSkinCheckRadioBox3", QStringLiteral("不使用积分系统"));
    bsSkinCheckRadioBox4 = box("bsSkinCheckRadioBox4", QStringLiteral("进出货只能使用扫描枪"));
    auto *boxes = new QGridLayout;
    // The grid holds two boxes per row in this order: index 0 goes to (0,0), 1 to (0,1), 2 to
    // (1,0), and so on up to 7 at (3,1).
    QCheckBox *const order[] = {bsSkinCheckRadioBox5, bsSkinCheckRadioBox8,
                                bsSkinCheckRadioBox7, bsSkinCheckRadioBox6,
                                bsSkinCheckRadioBox1, bsSkinCheckRadioBox2,
                                bsSkinCheckRadioBox3, bsSkinCheckRadioBox4};
    int index = 0;
    for (QCheckBox *each : order) {
        boxes->addWidget(each, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(QStringLiteral("商品折扣和会员折扣可以一起使用。或者单独使用"), this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bsSkinButton1 = vcl::button(QStringLiteral("保存"), "bsSkinButton1", this);
    bsSkinButton2 = vcl::button(QStringLiteral("取消"), "bsSkinButton2", this);
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    layout->addLayout(buttons);

    connect(bsSkinButton1, &QPushButton::clicked, this, &TxfszJF::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    // clicked fires only on user clicks and not on setChecked, so the stored values loaded in
    // FormCreate are not made consistent until a box is clicked.
    connect(bsSkinCheckRadioBox3, &QCheckBox::clicked, this, &TxfszJF::bsSkinCheckRadioBox3Click);
    connect(bsSkinCheckRadioBox8, &QCheckBox::clicked, this, &TxfszJF::bsSkinCheckRadioBox8Click);
    FormCreate();
}

void TxfszJF::FormCreate()
{
    // A missing key shows the divisor in force, 1.
    const IniFile config(database_backup::AccountConfigFile());
    bsSkinEdit2->setText(config.readString(Section, QStringLiteral("jfnumst"), QStringLiteral("1")));
    // Only the exact value "1" checks the box; any other stored text leaves it unchecked.
    bsSkinCheckRadioBox5->setChecked(
        config.readString(Section, QStringLiteral("sdmd"), QStringLiteral("0")) == u"1");
    const SystemOptionValues &options = MainWindowState.SystemOptions;
    bsSkinCheckRadioBox8->setChecked(options.UseGoodsDiscount);
    bsSkinCheckRadioBox7->setChecked(options.MemberDiscountForPlainGoods);
    // HideNumbers is a string and is trimmed, so " 1" also counts as on.
    bsSkinCheckRadioBox6->setChecked(options.HideNumbers.trimmed() == u"1");
    bsSkinCheckRadioBox1->setChecked(MainWindowState.HidePurchasePrice);
    bsSkinCheckRadioBox2->setChecked(MainWindowState.AutoUpgradeByPoints);
    bsSkinCheckRadioBox3->setChecked(MainWindowState.NoPointsSystem);
    // ScannerOnly holds 1 or 2 when saved here; only 1 checks the box.
    bsSkinCheckRadioBox4->setChecked(MainWindowState.ScannerOnly == 1);
}

bool TxfszJF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == bsSkinEdit1 || watched == bsSkinEdit2)) {
        // Only digits, Backspace and Enter; keys that type nothing (arrows, Delete) move on.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // A key that fails the test returns true, so the edit never receives it. Keys such as '-'
        // or '.' are dropped this way.
        const bool passes = text.isEmpty() || key->key() == Qt::Key_Backspace
                            || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                            || (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9');
        if (!passes)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Checking "不使用积分系统" also clears "会员自动升级"; unchecking it leaves that box alone.
void TxfszJF::bsSkinCheckRadioBox3Click()
{
    if (bsSkinCheckRadioBox3->isChecked())
        bsSkinCheckRadioBox2->setChecked(false);
}

// Unchecking the goods discount also clears the switch to the member discount; checking it leaves
// that box alone.
void TxfszJF::bsSkinCheckRadioBox8Click()
{
    if (!bsSkinCheckRadioBox8->isChecked())
        bsSkinCheckRadioBox7->setChecked(false);
}

void TxfszJF::bsSkinButton1Click()
{
    bool pointsNumber = false;
    // The points edit is only checked for being a number. If it is not, it is reset to "1" and the
    // click ends silently, so a second click saves.
    bsSkinEdit1->text().trimmed().toInt(&pointsNumber);
    if (!pointsNumber) {
        bsSkinEdit1->setText(QStringLiteral("1"));
        return;
    }
    const std::optional<int> amount = amountOf(bsSkinEdit2->text());
    if (!amount) {
        vcl::MessageBox(QStringLiteral("消费金额必须是大于0的整数！"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Warning);
        bsSkinEdit2->setFocus();
        return;
    }
    // This notice is informational only; saving continues after it.
    if (bsSkinCheckRadioBox3->isChecked()) {
        vcl::MessageBox(QStringLiteral("不用积分管理，请保存后重启软件。"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Information);
    }
    // The account settings go first. If they fail, nothing in system.ini is touched and no log
    // line is written.
    if (!saveAccountSettings(*amount))
        return;
    // For example, an amount of 20 logs "设置20元累积1分".
    writeLog(QStringLiteral("设置") + QString::number(*amount) + QStringLiteral("元累积1分"));
    if (!saveSystemSettings())
        return;
    writeLog(bsSkinCheckRadioBox5->isChecked() ? QStringLiteral("设置允许手动修改消费时价格等")
                                               : QStringLiteral("设置不允许手动修改消费时价格等"));
    accept();
}

bool TxfszJF::saveAccountSettings(int amount)
{
    // If any of the two writes or updateFile fails, the globals keep their old values.
    IniFile config(database_backup::AccountConfigFile());
    const bool manual = bsSkinCheckRadioBox5->isChecked();
    if (!config.writeString(Section, QStringLiteral("jfnumst"), QString::number(amount))
        || !config.writeString(Section, QStringLiteral("sdmd"), flag(manual))
        || !config.updateFile()) {
        vcl::MessageBox(QStringLiteral("消费积分设置保存失败：无法写入 %1。").arg(config.fileName()),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    }
    // An amount of 20 gives divisor 20 and factor 0.05. amountOf guarantees an amount above 0, so
    // there is no division by zero.
    Account.PointsDivisor = amount;
    Account.PointsFactor = 1.0 / amount;
    AccountSettings.ManualPriceEdit = manual;
    return true;
}

bool TxfszJF::saveSystemSettings()
{
    const auto failed = [](const QString &what) {
        vcl::MessageBox(QStringLiteral("%1保存失败：无法写入 %2。").arg(what, SystemIniPath()),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return false;
    };
    SystemOptionValues &options = MainWindowState.SystemOptions;
    const bool goodsDiscount = bsSkinCheckRadioBox8->isChecked();
    const bool memberDiscount = bsSkinCheckRadioBox7->isChecked();
    // The two discount keys are handled as a pair. If either write fails, both globals keep their
    // old values, even though the first key may already be written.
    if (!WriteSystemValue(QStringLiteral("spzk"), flag(goodsDiscount))
        || !WriteSystemValue(QStringLiteral("zdhyzk"), flag(memberDiscount)))
        return failed(QStringLiteral("“商品折扣”"));
    options.UseGoodsDiscount = goodsDiscount;
    options.MemberDiscountForPlainGoods = memberDiscount;

    const QString hidden = flag(bsSkinCheckRadioBox6->isChecked());
    // On failure the write_* writers return false, and this method returns false with no message
    // of its own.
    if (!m_main.write_xszl(hidden))
        return false;
    options.HideNumbers = hidden;
    // The string option and the boolean global are kept in step: "1" means hidden.
    MainWindowState.HideNumbers = hidden == u"1";

    // The three writes short-circuit, so the first failure skips the ones after it.
    if (!m_main.write_shoujj(flag(bsSkinCheckRadioBox1->isChecked()))
        || !m_main.write_zdsj(flag(bsSkinCheckRadioBox2->isChecked()))
        || !m_main.write_syjf(flag(bsSkinCheckRadioBox3->isChecked())))
        return false;

    // 1 means scanner only and 2 means not; the value is written as a number string.
    const int scannerOnly = bsSkinCheckRadioBox4->isChecked() ? 1 : 2;
    if (!WriteSystemValue(QStringLiteral("print_jx_nmu"), QString::number(scannerOnly)))
        return failed(QStringLiteral("“只能使用扫描枪”"));
    MainWindowState.ScannerOnly = scannerOnly;
    return true;
}

void TxfszJF::writeLog(const QString &text)
{
    // With no data module the log line is dropped without notice.
    if (!dmSMS)
        return;
    // A failed log write only produces a warning. The settings stay saved and the dialog still
    // closes.
    try {
        dmSMS->WriteOperationLog(text);
    } catch (const DatabaseError &error) {
        qWarning().noquote() << "operation log:" << error.message();
    }
}

void OpenPointsRuleSettings(QWidget &window)
{
    // Only a TFmMain opens the dialog; any other widget is ignored.
    auto *main = qobject_cast<TFmMain *>(&window);
    if (!main)
        return;
    TxfszJF dialog(*main);
    vcl::ShowModal(&dialog);
}

void AttachPointsRuleSettings()
{
    // The registered callback sets the service entry and does not use its widget argument.
    AddMainWindowExtension([](QWidget &) {
        Services().OpenPointsRuleSettings = [](QWidget &window) { OpenPointsRuleSettings(window); };
    });
}
