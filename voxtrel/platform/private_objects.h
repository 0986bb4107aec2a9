#pragma once

#include <string>
#include <sys/stat.h>

namespace voxtrel::platform {

// Named objects that the library shares with other processes of its user (shared memory,
// named semaphores) are made owner-only and exclusively. One that exists already is used
// only when it is private: this user's own and closed to group and others. Any other may
// be read or written by someone else, so it is refused.
enum class ObjectOwnership { Private, ForeignOwner, OpenToOthers, NotAFile };

// `status` describes the object as opened (fstat of its descriptor).
ObjectOwnership CheckObjectOwnership(const struct stat &status);

// Tells the host on standard error, once per object name and process, that an existing
// object was refused and why; the caller goes on without it.
void ReportRefusedObject(const std::string &objectName, ObjectOwnership why);

// The file that holds a named semaphore (`objectName` starts with '/').
std::string SemaphoreFilePath(const std::string &objectName);

// The refused objects reported so far, for tests.
bool WasReportedRefused(const std::string &objectName);

} // namespace voxtrel::platform
