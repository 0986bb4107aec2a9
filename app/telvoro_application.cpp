/*
 * Catches exceptions from event handlers in QApplication::notify and passes their text to
 * ReportUnhandledError, which rolls back an open transaction on the main connection, writes the
 * text to stderr and shows it.
 */
#include "app/telvoro_application.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"

#include <cstdio>
#include <exception>

TelvoroApplication::TelvoroApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TelvoroApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError &error) {
        ReportUnhandledError(error.message());
    } catch (const std::exception &error) {
        ReportUnhandledError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportUnhandledError(QStringLiteral("未知错误。"));
    }
    // After any caught exception the event counts as not handled.
    return false;
}

void ReportUnhandledError(const QString &text)
{
    // Nothing half-written stays open, and no box runs while a transaction is open.
    if (dmSMS && dmSMS->connClient.inTransaction()) {
        // A failing rollback is only written to stderr, so the original error is still reported.
        try {
            dmSMS->connClient.rollback();
        } catch (const DatabaseError &error) {
            std::fprintf(stderr, "telvoro: %s\n", qPrintable(error.message()));
        }
    }
    std::fprintf(stderr, "telvoro: error: %s\n", qPrintable(text));
    vcl::ShowError(text);
}
