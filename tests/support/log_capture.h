/*
 * Captures log messages: the constructor empties one static list and installs store as Qt's
 * message handler, and the destructor puts the previous handler back. The list is shared, so only
 * one LogCapture may live at a time; text() still reads it afterwards.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The messages written to the log while it lives (one at a time).
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::store);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QString text() { return lines().join(u'\n'); }

private:
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    static void store(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines().append(message);
    }

    QtMessageHandler m_previous = nullptr;
};
