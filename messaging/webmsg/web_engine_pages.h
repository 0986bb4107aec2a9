#pragma once

#include <QUrl>
#include <QWebEnginePage>

// A page that stays on what the program loads into it: it follows no link, reads no local
// file and opens no window. `home` is the one address it may load (empty: only HTML text).
class LockedWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    LockedWebPage(const QUrl &home, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QUrl m_home;
};

// The base address of previewed HTML: no local folder, so relative addresses reach nothing.
QUrl PreviewBaseUrl();
