#include "platform/timesync/rfc868_client.h"
#include "platform/vcl/TImgBtn.h"

#include <QTcpServer>
#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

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
    const QDateTime wrap = utc(2036, 2, 7, 6, 28, 16);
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
        EXPECT_EQ(DateTimeToRfc868(row.expected), row.answer) << row.name;
    }
}

TEST(TimeProtocol, QueryReadsFourBigEndianBytesFromALocalServer)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *client = server.nextPendingConnection();
        client->write(QByteArray::fromHex("eeb8f5c0"));
        client->disconnectFromHost();
    });
    // The server answers from this thread's event loop, so the blocking query runs beside it.
    Rfc868Answer answer;
    std::atomic<bool> done{false};
    const quint16 port = server.serverPort();
    std::thread query([&answer, &done, port] {
        answer = QueryRfc868Time(QStringLiteral("127.0.0.1"), port, 3000,
                                 utc(2026, 12, 12, 0, 0, 0));
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 5000));
    query.join();
    ASSERT_TRUE(answer.ok) << answer.error.toStdString();
    EXPECT_EQ(answer.serverTime, Rfc868ToDateTime(0xeeb8f5c0u, utc(2026, 12, 12, 0, 0, 0)));

    server.close();
    const Rfc868Answer refused =
        QueryRfc868Time(QStringLiteral("127.0.0.1"), server.serverPort(), 1000, QDateTime());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("无法连接时间服务器"))) << refused.error.toStdString();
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
    button.setPictures(normal, up, down);
    button.resize(20, 20);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &TImgBtn::clicked, [&clicks] { ++clicks; });
    const auto shown = [&button] { return button.pixmap().toImage().pixelColor(5, 5); };

    EXPECT_EQ(shown(), QColor(Qt::red));
    QTest::mouseMove(&button, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::green));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::green));
    EXPECT_EQ(clicks, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(shown(), QColor(Qt::red));

    // Unsupported: leaving and releasing keep the picture; a right button does nothing.
    button.Supported = false;
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shown(), QColor(Qt::blue));
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
}

} // namespace
