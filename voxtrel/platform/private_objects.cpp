/*
 * Classifies an opened shared object as private or refused, and reports each refusal to standard
 * error at most once per name, using a process-wide set guarded by a mutex.
 */
#include "voxtrel/platform/private_objects.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <unistd.h>

namespace voxtrel::platform {

namespace {

std::mutex g_reportedLock;
std::set<std::string> g_reported;

const char *Reason(ObjectOwnership why)
{
    switch (why) {
    case ObjectOwnership::ForeignOwner:
        return "it belongs to another user";
    case ObjectOwnership::OpenToOthers:
        return "group or others may open it";
    case ObjectOwnership::NotAFile:
        return "it is not a plain object";
    case ObjectOwnership::Private:
        break;
    }
    return "";
}

} // namespace

ObjectOwnership CheckObjectOwnership(const struct stat &status)
{
    // The checks run in order, so a non-regular file is NotAFile whatever its owner, and a foreign
    // object is ForeignOwner even when it is also open to others.
    if (!S_ISREG(status.st_mode))
        return ObjectOwnership::NotAFile;
    if (status.st_uid != geteuid())
        return ObjectOwnership::ForeignOwner;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return ObjectOwnership::OpenToOthers;
    return ObjectOwnership::Private;
}

void ReportRefusedObject(const std::string &objectName, ObjectOwnership why)
{
    {
        std::lock_guard<std::mutex> lock(g_reportedLock);
        // insert fails for a name already in the set, so repeated refusals of one object print
        // nothing; the print itself runs outside the lock.
        if (!g_reported.insert(objectName).second)
            return;
    }
    std::fprintf(stderr, "voxtrel: refused the shared object %s: %s\n", objectName.c_str(),
                 Reason(why));
}

std::string SemaphoreFilePath(const std::string &objectName)
{
    // Where the C library keeps named semaphores: the shared-memory folder, "sem." and the
    // name without its '/'.
    return "/dev/shm/sem." + objectName.substr(objectName.empty() ? 0 : 1);
}

bool WasReportedRefused(const std::string &objectName)
{
    std::lock_guard<std::mutex> lock(g_reportedLock);
    return g_reported.count(objectName) != 0;
}

} // namespace voxtrel::platform
