#include "app/process_end.h"

#include "core/main_window_services.h"
#include "data/database_error.h"
#include "data/TdmSMS.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

std::function<void()> &handler()
{
    static std::function<void()> current;
    return current;
}

std::function<void()> &cleanup()
{
    static std::function<void()> current;
    return current;
}

void reportError(const char *step, const char *text)
{
    std::fprintf(stderr, "telvoro: %s: %s\n", step, text);
}

void rollBackOpenWork()
{
    if (!dmSMS)
        return;
    for (TConnection *connection : {&dmSMS->connClient, &dmSMS->connWX, &dmSMS->connMsgLib,
                                    &dmSMS->connHoliday, &dmSMS->connClientqy}) {
        if (!connection->inTransaction())
            continue;
        try {
            connection->rollback();
        } catch (const DatabaseError &error) {
            reportError("rollback", qPrintable(error.message()));
        }
    }
}

void closeDatabases()
{
    if (!dmSMS)
        return;
    try {
        dmSMS->CloseDatabases();
    } catch (const std::exception &error) {
        reportError("closing the databases", error.what());
    }
}

} // namespace

void EndProcessNow()
{
    if (handler()) {
        handler()();
        return;
    }
    if (cleanup())
        cleanup()();
    std::fflush(nullptr);
    std::_Exit(0);
}

void setProcessEndHandler(std::function<void()> replacement)
{
    handler() = std::move(replacement);
}

void setProcessEndCleanup(std::function<void()> replacement)
{
    cleanup() = std::move(replacement);
}

void EndWithoutQuestions()
{
    rollBackOpenWork();
    try {
        Services().CloseVoiceBoxes();
    } catch (const std::exception &error) {
        reportError("closing the voice boxes", error.what());
    }
    closeDatabases();
    EndProcessNow();
}
