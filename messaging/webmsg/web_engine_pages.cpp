#include "messaging/webmsg/web_engine_pages.h"

#include <QWebEngineSettings>

LockedWebPage::LockedWebPage(const QUrl &home, QObject *parent)
    : QWebEnginePage(parent), m_home(home)
{
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
}

bool LockedWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return false;
    // HTML text set by the program arrives as a data address; the home page by its address.
    if (url.scheme() == u"data" || url == PreviewBaseUrl())
        return type == NavigationTypeTyped || type == NavigationTypeOther;
    return !m_home.isEmpty() && url == m_home && type != NavigationTypeLinkClicked;
}

QWebEnginePage *LockedWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

QUrl PreviewBaseUrl()
{
    return QUrl(QStringLiteral("about:blank"));
}
