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

// The provider's pages in the browser. An unset address or one the desktop cannot open is
// told to the user.
void OpenHomePage();
void OpenAdvertisementPage();
void OpenMessengerPage();

// The text of a setting as shown to the user: "（未设置）" when it is empty.
QString ShownSetting(const QString &value);
