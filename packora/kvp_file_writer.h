#pragma once

#include "packora/kvp_package.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace packora {

// The system call that writes; tests pass one that fails on purpose.
using SystemWrite = ssize_t (*)(int descriptor, const void* data, size_t size);

// Why a package cannot be saved at path: a folder, a pipe or a device is no
// package file. Empty for a regular file or a name that is not taken.
QString refuseKvpTarget(const QString& path);

// Writes what produce gives (size bytes) into the file at path, through any links to the
// file they name. The bytes go to a new file beside it that replaces the old one only once it
// is whole and on disk, so a failure at any point leaves an earlier file as it was; the new
// file keeps the earlier one's owner and group where the saver may, and its permissions
// without setuid, setgid or sticky bits. Where the folder allows no new file, the whole
// package is first made in the temporary folder and the earlier one copied there, then the
// package is overwritten in place and put back from the copy should that fail. A read-only
// file, a loop of links, a folder, a pipe or a device is refused. Every failure is told
// with its reason.
KvpOutcome writeKvpFile(const QString& path, qint64 size,
                        const std::function<KvpOutcome(const KvpSink&)>& produce,
                        SystemWrite systemWrite = ::write);

// Saves the planned package at path, reading the media as it goes.
KvpOutcome saveKvpPackage(const QString& path, const KvpPlan& plan,
                          const KvpProgress& progress = {}, SystemWrite systemWrite = ::write);

// Replaces the file at path with these bytes; returns an error text, or an empty string.
QString writeKvpPackage(const QString& path, const QByteArray& package);

}  // namespace packora
