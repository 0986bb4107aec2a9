/*
 * Tests the card reader functions against card images kept as files in the folder given to
 * SetCardImageFolder, one file per port, named through CardImagePath. auto_init opens a port and
 * returns a positive handle. get_status, chk_4442 and srd_4442 ask about the card through that
 * handle, and close_reader gives it back. The fixture writes the images before each test and
 * clears the folder after it. The cipher test runs EncipherBytes and ic_decrypt against each
 * other.
 */
#include "platform/cardreader/card_cipher.h"
#include "platform/cardreader/card_image.h"
#include "platform/cardreader/card_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cardreader;

namespace {

// A folder of reader files: port 0 holds an SLE4442 card of 64 bytes of memory, port 1 a
// reader without a card, port 2 a card of another type, port 3 no reader.
class CardReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Each byte holds its own offset, so a read at offset 48 returns the values 48 to 63,
        // showing that the right part of the image came back.
        QByteArray memory(64, '\0');
        for (int i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<char>(i);
        write(0, QByteArray(Sle4442Type) + memory);
        write(1, {});
        write(2, QByteArray("4428") + memory);
        SetCardImageFolder(m_folder.path());
    }
    void TearDown() override { SetCardImageFolder(QString()); }

    void write(int port, const QByteArray &bytes)
    {
        QFile file(CardImagePath(m_folder.path(), port));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_folder;
};

TEST_F(CardReaderTest, OpensAPluggedPortAtNineThousandSixHundredOnlyOnce)
{
    const struct {
        std::int16_t port;
        std::int32_t baud;
        bool opens;
    } cases[] = {{0, 9600, true}, {1, 9600, true}, {3, 9600, false},
                 {-1, 9600, false}, {4, 9600, false}, {2, 19200, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        // Only baud 9600 opens. A port with a file opens even with no card in it, and ports with
        // no file or out of range are refused.
        EXPECT_EQ(auto_init(c.port, c.baud) > 0, c.opens);
    }
    // An open port stays taken until its handle is closed.
    EXPECT_LE(auto_init(0, 9600), 0);
    const std::int32_t handle = auto_init(2, 9600);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(close_reader(handle), 0);
    // A second close of the same handle fails, and the port can be opened again afterwards.
    EXPECT_NE(close_reader(handle), 0);
    const std::int32_t again = auto_init(2, 9600);
    EXPECT_GT(again, 0);
    // Another folder forgets every handle.
    SetCardImageFolder(m_folder.path() + QStringLiteral("/other"));
    SetCardImageFolder(m_folder.path());
    std::int16_t status = 0;
    EXPECT_NE(get_status(again, &status), 0);
    EXPECT_GT(auto_init(2, 9600), 0);
}

TEST_F(CardReaderTest, StatusTypeAndReadFollowTheFileAndRefuseRangesPastTheImage)
{
    const std::int32_t card = auto_init(0, 9600);
    const std::int32_t empty = auto_init(1, 9600);
    const std::int32_t other = auto_init(2, 9600);
    std::int16_t status = -1;
    EXPECT_EQ(get_status(card, &status), 0);
    EXPECT_NE(get_status(empty, &status), 0);
    EXPECT_NE(get_status(card, nullptr), 0);
    EXPECT_EQ(chk_4442(card), 0);
    EXPECT_NE(chk_4442(other), 0);

    unsigned char buffer[16] = {};
    // Offset plus length may reach 64 but not pass it: 48 + 16 = 64 reads, while 49 + 16 = 65 is
    // refused. Negative values are refused, and a length of zero reads.
    const struct {
        std::int16_t offset;
        std::int16_t length;
        bool reads;
    } ranges[] = {{48, 16, true}, {0, 64, true}, {49, 16, false}, {-1, 4, false},
                  {0, -1, false}, {0, 0, true}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.offset);
        // A buffer as wide as the whole image, so only the range decides whether the read
        // succeeds.
        unsigned char wide[64] = {};
        EXPECT_EQ(srd_4442(card, r.offset, r.length, wide) == 0, r.reads);
    }
    ASSERT_EQ(srd_4442(card, 48, 16, buffer), 0);
    EXPECT_EQ(buffer[0], 48);
    EXPECT_EQ(buffer[15], 63);
    EXPECT_NE(srd_4442(other, 0, 16, buffer), 0);
    EXPECT_NE(srd_4442(card, 0, 16, nullptr), 0);

    // Unplugged after the open: the handle stays, the reader answers nothing.
    QFile::remove(CardImagePath(m_folder.path(), 0));
    EXPECT_NE(get_status(card, &status), 0);
    EXPECT_NE(srd_4442(card, 48, 16, buffer), 0);
}

TEST(CardCipher, RoundTripsWithItsKeyOnlyAndRefusesOtherKeyShapes)
{
    const QByteArray plain("HY0001\0\0\0\0\0\0\0\0\0\0", 16);
    const std::optional<QByteArray> enciphered = EncipherBytes("90571364", plain);
    ASSERT_TRUE(enciphered);
    EXPECT_NE(*enciphered, plain);
    QByteArray back(16, '\0');
    const auto in = reinterpret_cast<const unsigned char *>(enciphered->constData());
    const auto out = reinterpret_cast<unsigned char *>(back.data());
    // A wrong key of the right shape still deciphers without error but yields other bytes. Keys of
    // seven or nine characters, with a letter or a leading space, a null key and a negative length
    // are refused.
    ASSERT_EQ(ic_decrypt("90571364", in, 16, out), 0);
    EXPECT_EQ(back, plain);
    ASSERT_EQ(ic_decrypt("12345678", in, 16, out), 0);
    EXPECT_NE(back, plain);
    for (const char *key : {"9057136", "905713645", "9057136a", "", " 9057136"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(ic_decrypt(key, in, 16, out), 0);
        EXPECT_FALSE(EncipherBytes(key, plain));
    }
    EXPECT_NE(ic_decrypt(nullptr, in, 16, out), 0);
    EXPECT_NE(ic_decrypt("90571364", in, -1, out), 0);
}

} // namespace
