/*
 * Supplies the lines of three fixed notices and shows one of them in a read-only memo dialog.
 * FixedNoticeLines builds each notice from literals plus the hotline from MainWindowState, and the
 * contact notice also adds the system.ini addresses. ShowFixedNotice appends the lines to the memo
 * one by one.
 */
#include "app/system_commands/fixed_notices.h"

#include "app/system_commands/system_addresses.h"
#include "core/main_window_state.h"
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/dialogs.h"

#include <QPlainTextEdit>

QStringList FixedNoticeLines(FixedNotice notice)
{
    // The hotline is read for every notice; when it is empty the text shows "（未设置）".
    const QString hotline = ShownSetting(MainWindowState.ServiceHotline);
    switch (notice) {
    case FixedNotice::ProductNews:
        return {QStringLiteral("    QuenlowCRM2.0即将上线"),
                QStringLiteral("    1、会员、商品与短信功能整合在同一个窗口中，操作更方便；"),
                QStringLiteral("    2、统计报表更丰富，支持导出为 Excel 文件；"),
                QStringLiteral("    3、老用户可免费升级，数据自动保留。")};
    case FixedNotice::SmsCautions:
        return {QStringLiteral("    使用注意事项"),
                QStringLiteral("    1、在同一天当中，同样号码，同样内容请不要重复提交；"),
                QStringLiteral("    2、22点到次日8点暂时不要提交短信；"),
                QStringLiteral("    3、发送前请先单条测试移动号码，收到后再批量进行发送；"),
                QStringLiteral("    4、如有疑问请拨打客服电话：") + hotline};
    case FixedNotice::ContactUs: {
        // The addresses are read only for the contact notice.
        const SystemAddresses addresses = ReadSystemAddresses();
        return {QStringLiteral("    联系我们"),
                QStringLiteral("    服务热线：") + hotline,
                QStringLiteral("    在线客服：") + ShownSetting(addresses.MessengerPage),
                QStringLiteral("    公司网址：") + ShownSetting(addresses.HomePage),
                QStringLiteral("    问题与建议：请点“问题/建议反馈”给我们留言；"),
                QStringLiteral("    服务时间：每天 8:00 至 22:00；"),
                QStringLiteral("    各地代理商的联系方式请拨打服务热线查询。")};
    }
    }
    // Reached only for a value outside the enum. It yields no lines, so the memo stays empty.
    return {};
}

void ShowFixedNotice(QWidget *parent, FixedNotice notice)
{
    TFormnews news(parent);
    // The memo is made read-only before filling. Each appended line becomes its own paragraph.
    news.bsSkinMemo1->setReadOnly(true);
    for (const QString &line : FixedNoticeLines(notice))
        news.bsSkinMemo1->appendPlainText(line);
    vcl::ShowModal(&news);
}
