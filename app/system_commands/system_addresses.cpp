/*
 * Reads the provider's addresses from system.ini through ReadSystemValue and opens those pages.
 * ReadSystemAddresses collects all the keys. Each page opener reads them again at its call and
 * hands one address to openProviderPage.
 */
#include "app/system_commands/system_addresses.h"

#include "app/system_options.h"
#include "platform/vcl/dialogs.h"

SystemAddresses ReadSystemAddresses()
{
    SystemAddresses addresses;
    addresses.TimeServer = ReadSystemValue(QStringLiteral("TimeServer"));
    bool ok = false;
    const int port = ReadSystemValue(QStringLiteral("TimeServerPort")).toInt(&ok);
    // The port is taken only when it is a whole number from 1 to 65535. Values such as "0",
    // "70000" or "abc" leave the struct's default.
    if (ok && port > 0 && port <= 65535)
        addresses.TimeServerPort = port;
    addresses.FeedbackHost = ReadSystemValue(QStringLiteral("FeedbackHost"));
    addresses.HomePage = ReadSystemValue(QStringLiteral("HomePage"));
    addresses.AdvertisementPage = ReadSystemValue(QStringLiteral("AdvertisementPage"));
    addresses.MessengerPage = ReadSystemValue(QStringLiteral("MessengerPage"));
    return addresses;
}

namespace {

// `what` names the page ("公司主页"), `key` its system.ini key.
void openProviderPage(const QString &address, const QString &what, const QString &key)
{
    // An empty address names the missing key, e.g. "没有设置公司主页的地址（system.ini 的 HomePage）。"
    if (address.isEmpty()) {
        vcl::MessageBox(QStringLiteral("没有设置%1的地址（system.ini 的 %2）。").arg(what, key));
        return;
    }
    // When the page cannot be opened, the message shows the address that failed.
    if (!vcl::OpenDocument(address))
        vcl::MessageBox(QStringLiteral("无法打开%1：%2").arg(what, address), vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
}

} // namespace

void OpenHomePage()
{
    openProviderPage(ReadSystemAddresses().HomePage, QStringLiteral("公司主页"),
                     QStringLiteral("HomePage"));
}

void OpenAdvertisementPage()
{
    openProviderPage(ReadSystemAddresses().AdvertisementPage, QStringLiteral("广告页面"),
                     QStringLiteral("AdvertisementPage"));
}

void OpenMessengerPage()
{
    openProviderPage(ReadSystemAddresses().MessengerPage, QStringLiteral("在线客服页面"),
                     QStringLiteral("MessengerPage"));
}

QString ShownSetting(const QString &value)
{
    // Only an empty value is replaced; a value of spaces is shown as it is.
    return value.isEmpty() ? QStringLiteral("（未设置）") : value;
}
