/*
 * Tests the RFC 868 time client and the TImgBtn picture button. The era test converts 32-bit
 * protocol answers to UTC times in the 2^32-second era nearest a reference clock, and checks that
 * the reverse conversion returns the same answer. The query test feeds the client a whole, a short
 * and a missing answer from a one-connection TCP server on loopback. The button test follows which
 * of three pictures is shown through hover, press, release and leave, with Supported on and off.
 */
#include "platform/timesync/rfc868_client.h"
#include "platform/vcl/TImgBtn.h"

#include <QTest>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Builds the time in UTC so the cases do not depend on the machine's time zone.
QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

struct EraCase {
    const char *name;
    quint32 answer;
    QDateTime reference;
    QDateTime expected;
};

TEST(TimeProtocol, AnswerIsTakenInTheEraNearestTheLocalClock)
{
    // 2^32 seconds after 1900-01-01, where the protocol's 32-bit count wraps to 0.
    const QDateTime wrap = utc(2036, 2, 7, 6, 28, 16);
    // Each answer is read in the era nearest the reference. Answer 0xFFFFFFFF with a reference 10
    // s after the wrap gives wrap minus 1 s, 11 s from the reference, rather than a time nearly
    // 2^32 s later. Answer 100 with a 2060 reference gives wrap plus 100 s. The reference only
    // picks the era: in the today row the answer lands a day after it. 2208988800 is the count
    // from 1900 to 1970.
    const EraCase cases[] = {
        {"epoch of the protocol", 0u, utc(1900, 1, 1, 0, 0, 5), utc(1900, 1, 1, 0, 0, 0)},
        {"unix epoch", 2208988800u, utc(1970, 1, 1, 0, 0, 0), utc(1970, 1, 1, 0, 0, 0)},
        {"today", 4005072000u, utc(2026, 11, 30, 0, 0, 0), utc(2026, 12, 1, 0, 0, 0)},
        {"last second of the first era", 0xFFFFFFFFu, wrap.addSecs(10), wrap.addSecs(-1)},
        {"first second of the next era", 0u, wrap.addSecs(-10), wrap},
        {"decades after the wrap", 100u, utc(2060, 1, 1, 0, 0, 0), wrap.addSecs(100)},
    };
    for (const EraCase &row : cases) {
        EXPECT_EQ(Rfc868ToDateTime(row.answer, row.reference), row.expected) << row.name;
        // The reverse conversion keeps the count modulo 2^32, so times on both sides of the wrap
        // map back to their own answers.
        EXPECT_EQ(DateTimeToRfc868(row.expected), row.answer) << row.name;
    }
}

// A one-shot server on a thread of its own: accepts one connection, sends the bytes, closes.
class OneAnswerServer {
public:
    explicit OneAnswerServer(QByteArray answer)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-initialised, so the port is 0 and the kernel picks a free one, which getsockname
        // then reports.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length), 0);
        EXPECT_EQ(::listen(m_socket, 1), 0);
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The answer is copied into the thread. The destructor joins this thread, which waits in
        // accept until a client connects, so every server must be queried once or the test hangs.
        m_thread = std::thread([this, answer] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE in the test
            // process.
            EXPECT_EQ(::send(client, answer.constData(), static_cast<size_t>(answer.size()),
                             MSG_NOSIGNAL),
                      answer.size());
            ::close(client);
        });
    }
    ~OneAnswerServer()
    {
        // Joined before the listening socket is closed, because the thread uses that socket until
        // its single accept returns.
        m_thread.join();
        ::close(m_socket);
    }
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

TEST(TimeProtocol, QueryReadsFourBigEndianBytesFromALocalServer)
{
    // The first server's port is kept after it is destroyed, so the last query can aim at a port
    // with no listener.
    quint16 port = 0;
    {
        OneAnswerServer server(QByteArray::fromHex("eeb8f5c0"));
        port = server.port();
        // The four bytes are one big-endian count, read in the era nearest the reference passed
        // here.
        const Rfc868Answer answer = QueryRfc868Time(QStringLiteral("127.0.0.1"), port, 3000,
                                                    utc(2026, 12, 12, 0, 0, 0));
        ASSERT_TRUE(answer.ok) << answer.error.toStdString();
        EXPECT_EQ(answer.serverTime, utc(2026, 12, 1, 7, 29, 4));
    }
    {
        // Only two of the four bytes arrive before the server closes, so the client must report an
        // incomplete answer instead of a time.
        OneAnswerServer server(QByteArray::fromHex("eeb8"));
        const Rfc868Answer answer =
            QueryRfc868Time(QStringLiteral("127.0.0.1"), server.port(), 3000, QDateTime());
        EXPECT_FALSE(answer.ok);
        EXPECT_TRUE(answer.error.contains(QStringLiteral("回答不完整"))) << answer.error.toStdString();
    }
    // Nobody listens there any more.
    const Rfc868Answer refused =
        QueryRfc868Time(QStringLiteral("127.0.0.1"), port, 1000, QDateTime());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("无法连接时间服务器")))
        << refused.error.toStdString();
}

TEST(PictureButton, ShowsItsThreePicturesAndClicksOnRelease)
{
    TImgBtn button;
    QPixmap normal(20, 20);
    normal.fill(Qt::red);
    QPixmap up(20, 20);
    up.fill(Qt::green);
    QPixmap down(20, 20);
    down.fill(Qt::blue);
    // Plain red, green and blue pictures let the pixel under the pointer tell which one is shown.
    button.setPictures(normal, up, down);
    button.resize(20, 20);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &TImgBtn::clicked, [&clicks] { ++clicks; });
    const auto shown = [&button] { return button.pixmap().toImage().pixelColor(5, 5); };

    EXPECT_EQ(shown(), QColor(Qt::red));
    QTest::mouseMove(&button, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::green));
    // Pressing shows the down picture but does not click. The click comes on release, which
    // returns to the up picture while the pointer is still over the button.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::green));
    EXPECT_EQ(clicks, 1);
    // A sent Leave event returns the button to its normal picture.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(shown(), QColor(Qt::red));

    // Unsupported: leaving and releasing keep the picture; a right button does nothing.
    button.Supported = false;
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // With Supported false the down picture stays after release, yet the release still counts as a
    // click, taking the count to 2.
    EXPECT_EQ(shown(), QColor(Qt::blue));
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
}

} // namespace
