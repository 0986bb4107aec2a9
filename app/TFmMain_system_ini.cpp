// The main window's own reads and writes of system.ini.
#include "app/TFmMain.h"

#include "app/system_options.h"
#include "core/ini_file.h"
#include "core/main_window_state.h"
#include "customers/member_list_commands.h"
#include "data/base64.h"
#include "data/password_hash.h"
#include "platform/vcl/dialogs.h"

#include <QLabel>
#include <QWidget>

namespace {

const QString Section = QStringLiteral("system");

// Writes one key; a failure is shown with the file and the setting's name.
bool writeKey(const QString &key, const QString &value, const QString &what)
{
    IniFile ini(SystemIniPath());
    if (ini.writeString(Section, key, value) && ini.updateFile())
        return true;
    vcl::MessageBox(QStringLiteral("%1保存失败：无法写入 %2。").arg(what, SystemIniPath()),
                    vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
    return false;
}

} // namespace

void TFmMain::read_showjj()
{
    MainWindowState.HidePurchasePrice = ReadSystemSwitch(QStringLiteral("sjj"));
}

bool TFmMain::write_shoujj(const QString &value)
{
    if (!writeKey(QStringLiteral("sjj"), value, QStringLiteral("“隐藏进价”")))
        return false;
    MainWindowState.HidePurchasePrice = SwitchValue(value);
    return true;
}

void TFmMain::read_zdsj()
{
    MainWindowState.AutoUpgradeByPoints = ReadSystemSwitch(QStringLiteral("zdsj"));
}

bool TFmMain::write_zdsj(const QString &value)
{
    if (!writeKey(QStringLiteral("zdsj"), value, QStringLiteral("“按积分自动升级”")))
        return false;
    MainWindowState.AutoUpgradeByPoints = SwitchValue(value);
    return true;
}

void TFmMain::read_syjf()
{
    MainWindowState.NoPointsSystem = ReadSystemSwitch(QStringLiteral("syjf"));
    if (!MainWindowState.NoPointsSystem)
        return;
    // The points commands and columns of the areas, where they are built.
    for (const char *name : {"bsSkinButton6", "bsSkinXFormButton9", "bsSkinPanel66"}) {
        if (auto *widget = findChild<QWidget *>(QString::fromLatin1(name)))
            widget->setVisible(false);
    }
    if (TMemberListCommands *members = MemberListCommandsOf(*this))
        members->hidePointsColumn(true);
}

bool TFmMain::write_syjf(const QString &value)
{
    if (!writeKey(QStringLiteral("syjf"), value, QStringLiteral("“不使用积分”")))
        return false;
    MainWindowState.NoPointsSystem = SwitchValue(value);
    return true;
}

bool TFmMain::write_xszl(const QString &value)
{
    // The hidden numbers follow at the next start.
    return writeKey(QStringLiteral("xszl"), value, QStringLiteral("“隐藏会员号码”"));
}

bool TFmMain::SaveReceiptPrinterName(const QString &name)
{
    if (!writeKey(QStringLiteral("print_name"), name, QStringLiteral("小票打印机")))
        return false;
    MainWindowState.PrinterSettings.ReceiptPrinterName = name;
    return true;
}

void TFmMain::read_hyglmm()
{
    m_memberAreaPasswordDamaged = false;
    const QString stored = ReadSystemValue(QStringLiteral("hyglmm"));
    if (stored.isEmpty() || IsPasswordHash(stored)) {
        MainWindowState.MemberAreaPassword = stored;
        return;
    }
    // An older file keeps the password as Base64: replace it by its hash at once.
    const QString decoded = Base64Decode(stored);
    if (!decoded.isEmpty()) {
        if (!write_hyglmm(decoded))
            MainWindowState.MemberAreaPassword = HashPassword(decoded);
        return;
    }
    // Neither: no password can match it, so the area stays locked until it is set again.
    m_memberAreaPasswordDamaged = true;
    MainWindowState.MemberAreaPassword = stored;
    vcl::MessageBox(QStringLiteral("会员管理密码已损坏（%1 中的 hyglmm），会员资料保持上锁。"
                                   "请在“系统管理”中勾选“开启客户管理密码”重新设置管理会员密码。")
                        .arg(SystemIniPath()),
                    vcl::CaptionWarning, vcl::Buttons::Ok, vcl::Icon::Warning);
}

bool TFmMain::write_hyglmm(const QString &value)
{
    const QString stored = value.isEmpty() ? QString() : HashPassword(value);
    if (!writeKey(QStringLiteral("hyglmm"), stored, QStringLiteral("管理会员密码")))
        return false;
    MainWindowState.MemberAreaPassword = stored;
    m_memberAreaPasswordDamaged = false;
    return true;
}
