/*
 * Builds the support sentence; a blank or whitespace-only hotline falls back to the generic
 * provider line.
 */
#include "messaging/provider_support.h"

#include "core/main_window_state.h"

QString ProviderSupportParagraph()
{
    const QString hotline = MainWindowState.ServiceHotline.trimmed();
    return hotline.isEmpty() ? QStringLiteral("如有疑问，请联系您的短信服务商。")
                             : QStringLiteral("如有疑问，请拨打服务热线：") + hotline;
}
