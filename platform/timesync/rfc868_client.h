#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// Seconds between 1900-01-01 00:00:00 UTC, where the time protocol counts from, and the Unix
// epoch.
inline constexpr qint64 Rfc868EpochOffsetSeconds = 2208988800LL;

// The instant of a 32-bit time-protocol answer in the era (of 2^32 seconds) nearest to
// `reference`, so the answer stays right across the wrap of 2036.
QDateTime Rfc868ToDateTime(std::uint32_t seconds, const QDateTime &reference);
// The 32-bit answer for an instant (the low 32 bits of its seconds since 1900).
std::uint32_t DateTimeToRfc868(const QDateTime &instant);

struct Rfc868Answer {
    bool ok = false;
    // The server's time (UTC based; toLocalTime() for display).
    QDateTime serverTime;
    // Why it failed, in the user's words.
    QString error;
};

// Asks a time server over TCP: connects, reads four bytes within `timeoutMilliseconds`
// (connection and answer each), closes. Blocks the calling thread.
Rfc868Answer QueryRfc868Time(const QString &host, quint16 port, int timeoutMilliseconds,
                             const QDateTime &reference);
