#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace packora {

// The size field of an entry holds 32 bits; a file this long or longer is refused.
constexpr qint64 kLargestEntrySize = 0xFFFFFFFFLL;

// Appends one entry: name bytes, a zero byte, the data length as 32-bit
// little-endian, then the data. No header or trailer surrounds the entries.
void appendKvpEntry(QByteArray& package, const QByteArray& name, const QByteArray& data);

// One listed file as it goes into the package.
struct KvpEntry {
    QString path;
    QByteArray name;  // the file name in the code page
    qint64 size = 0;
};

// Every listed file looked at, nothing read yet: what the package will hold, or why it cannot.
struct KvpPlan {
    enum class Status {
        Ready,        // entries hold every listed file (none for an empty list)
        MissingFile,  // path names no file; nothing after it was looked at
        Refused,      // a file cannot go into the package; message says why
    };
    Status status = Status::Ready;
    QList<KvpEntry> entries;
    qint64 packageSize = 0;
    QString path;     // the failing path
    QString message;  // the text to show the user on failure
};

// Looks at the listed files in order: each must be a readable regular file whose
// name the code page holds, below the size limit, and of a name no other entry has.
KvpPlan planKvpPackage(const QStringList& paths);

// How writing a package ended.
struct KvpOutcome {
    enum class Status {
        Done,
        Failed,     // message says which file and why
        Cancelled,  // the progress callback asked to stop
    };
    Status status = Status::Done;
    QString message;

    static KvpOutcome failed(const QString& message) { return {Status::Failed, message}; }
};

// Takes the next piece of the package; returns an error text, or an empty string.
using KvpSink = std::function<QString(const char* data, qint64 size)>;
// Told the bytes written so far and the whole; returns false to stop.
using KvpProgress = std::function<bool(qint64 written, qint64 total)>;

// Reads the planned files piece by piece into the sink, so that memory does not
// grow with the files. A file that changed since it was planned stops the writing.
KvpOutcome streamKvpPackage(const KvpPlan& plan, const KvpSink& sink,
                            const KvpProgress& progress = {});

struct KvpBuildResult {
    enum class Status {
        Built,        // package holds every entry (empty for an empty list)
        MissingFile,  // path names no file; nothing after it was looked at
        Refused,      // a file could not be read or is too long; message says why
    };
    Status status = Status::Built;
    QByteArray package;
    QString path;     // the failing path
    QString message;  // the text to show the user on failure
};

// The whole package in memory: for small packages and for checking the format.
KvpBuildResult buildKvpPackage(const QStringList& paths);

}  // namespace packora
