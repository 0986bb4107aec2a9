#pragma once

#include <QString>

// The provider's addresses that system.ini (section "system") names: the time server, the
// feedback page's host, the home page, the advertisement page and the messenger contact page.
struct SystemAddresses {
    QString TimeServer;
    int TimeServerPort = 37;
    QString FeedbackHost;
    QString HomePage;
    QString AdvertisementPage;
    QString MessengerPage;
};

SystemAddresses ReadSystemAddresses();

// Opens a page in the browser; an unset address or one the desktop cannot open is told to
// the user. `what` names the page ("公司主页"), `key` its system.ini key.
void OpenProviderPage(const QString &address, const QString &what, const QString &key);
