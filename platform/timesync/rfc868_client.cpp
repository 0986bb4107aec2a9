/*
 * Queries a time-protocol server over a blocking TCP socket and converts its 32-bit count of
 * seconds since 1900 to and from QDateTime. The query reads exactly four big-endian bytes and
 * resolves them against a reference, so that the wrap of the counter lands in the right era.
 */
#include "platform/timesync/rfc868_client.h"

#include <QTcpSocket>

namespace {

constexpr qint64 EraSeconds = qint64(1) << 32;

} // namespace

QDateTime Rfc868ToDateTime(std::uint32_t seconds, const QDateTime &reference)
{
    const qint64 referenceSince1900 = reference.toSecsSinceEpoch() + Rfc868EpochOffsetSeconds;
    // The era whose copy of the answer lies closest to the reference.
    const qint64 era = (referenceSince1900 - qint64(seconds) + EraSeconds / 2) / EraSeconds;
    const qint64 since1900 = qint64(seconds) + era * EraSeconds;
    return QDateTime::fromSecsSinceEpoch(since1900 - Rfc868EpochOffsetSeconds, Qt::UTC);
}

std::uint32_t DateTimeToRfc868(const QDateTime &instant)
{
    return static_cast<std::uint32_t>(instant.toSecsSinceEpoch() + Rfc868EpochOffsetSeconds);
}

Rfc868Answer QueryRfc868Time(const QString &host, quint16 port, int timeoutMilliseconds,
                             const QDateTime &reference)
{
    Rfc868Answer answer;
    const QString server = QStringLiteral("%1:%2").arg(host).arg(port);
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(timeoutMilliseconds)) {
        answer.error = QStringLiteral("无法连接时间服务器 %1。").arg(server);
        return answer;
    }
    QByteArray bytes;
    while (bytes.size() < 4) {
        // Bytes may arrive in pieces, so each read asks only for what is still missing. The loop
        // waits only when nothing is buffered, and it tells a closed connection apart from
        // silence.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMilliseconds)) {
            const bool closed = socket.state() != QAbstractSocket::ConnectedState
                                || socket.error() == QAbstractSocket::RemoteHostClosedError;
            answer.error = closed
                               ? QStringLiteral("时间服务器 %1 的回答不完整。").arg(server)
                               : QStringLiteral("时间服务器 %1 在 %2 毫秒内没有回答。")
                                     .arg(server)
                                     .arg(timeoutMilliseconds);
            return answer;
        }
        bytes += socket.read(4 - bytes.size());
    }
    socket.abort();
    const auto byte = [&bytes](int index) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index]));
    };
    const std::uint32_t seconds = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    answer.serverTime = Rfc868ToDateTime(seconds, reference);
    answer.ok = true;
    return answer;
}
