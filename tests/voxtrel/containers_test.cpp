/*
 * Unit tests for three support containers: a list of untyped item pointers walked with First and
 * Next, a byte ring buffer over storage the caller owns, and a growable character string. Each
 * test drives one container through its public calls and checks both the return values and the
 * counters. The expected values fix the container rules: the ring holds one byte less than its
 * storage, the string sizes its buffer at twice the length, and each call has a set result on
 * null, zero or negative input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "voxtrel/support/dev_string.h"
#include "voxtrel/support/node_list.h"
#include "voxtrel/support/ring_buffer.h"

namespace {

using namespace voxtrel;

// Starts at First and follows Next until it returns null, collecting each node's item in list
// order. This lets a test compare the whole sequence in one expectation.
std::vector<void *> Items(const NodeList &list)
{
    std::vector<void *> items;
    for (NodeList::Node *node = list.First(); node != nullptr; node = list.Next(node))
        items.push_back(node->item);
    return items;
}

TEST(NodeList, AppendRemoveKeepsOrderAndEnds)
{
    int a = 0;
    int b = 0;
    int c = 0;
    NodeList list;
    // An empty list has no first node, and removing null reports 0. Every append and every
    // successful remove below reports 1.
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Remove(nullptr), 0);
    EXPECT_EQ(list.Append(&a), 1);
    EXPECT_EQ(list.Append(&b), 1);
    EXPECT_EQ(list.Append(&c), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Items(list), (std::vector<void *>{&a, &b, &c}));

    EXPECT_EQ(list.Remove(list.Next(list.First())), 1); // the middle
    EXPECT_EQ(Items(list), (std::vector<void *>{&a, &c}));
    EXPECT_EQ(list.Remove(list.First()), 1);             // the first
    EXPECT_EQ(Items(list), (std::vector<void *>{&c}));
    EXPECT_EQ(list.Append(&a), 1);                       // the last is still right
    EXPECT_EQ(Items(list), (std::vector<void *>{&c, &a}));
    // Clear must leave the list as a new one, with a zero count and no first node, so a cleared
    // list can be reused.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
}

// Each ring test gets 8 bytes of zeroed storage and a ring that is not attached yet. Every test
// attaches the ring itself, so AttachChecksItsArguments can try bad arguments on a ring that has
// none.
struct RingFixture : ::testing::Test {
    // The ring's Read lowers length to the count it actually read. For example, a 10-byte read of
    // a ring holding 7 bytes gives 7.
    std::vector<uint8_t> Read(RingBuffer &ring, uint32_t length)
    {
        std::vector<uint8_t> out(length);
        ring.Read(out.data(), length);
        // Shrinks the buffer to the count Read reported back, so an empty ring yields an empty
        // vector instead of zero bytes.
        out.resize(length);
        return out;
    }
    uint8_t storage[8] = {};
    RingBuffer ring;
};

// With 8 bytes of storage the ring stores at most 7. A 10-byte write is cut to 7 and reports 7
// through length, Free falls to 0, and a further 1-byte write stores nothing and reports 0.
TEST_F(RingFixture, HoldsOneLessThanItsCapacity)
{
    ASSERT_TRUE(ring.Attach(storage, 8, 0));
    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    uint32_t length = 10;
    ring.Write(data, length);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(ring.Used(), 7u);
    EXPECT_EQ(ring.Free(), 0u);
    length = 1;
    ring.Write(data, length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(Read(ring, 10), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ring.Used(), 0u);
    EXPECT_EQ(ring.Free(), 7u);
    EXPECT_TRUE(Read(ring, 4).empty());
}

// Writing and then dropping 6 bytes moves both positions to 6. The next 3-byte write then fills
// slots 6 and 7 and wraps to slot 0, and a read returns the bytes in their written order.
TEST_F(RingFixture, WrapsAroundTheEndOfItsStorage)
{
    ASSERT_TRUE(ring.Attach(storage, 8, 0));
    const uint8_t filler[6] = {0, 0, 0, 0, 0, 0};
    uint32_t length = 6;
    ring.Write(filler, length);
    length = 6;
    // A null destination discards the bytes but still reports the count consumed through length.
    ring.Read(nullptr, length); // dropped; the positions now stand at 6
    EXPECT_EQ(length, 6u);

    const uint8_t data[3] = {7, 8, 9};
    length = 3;
    ring.Write(data, length);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(storage[6], 7);
    EXPECT_EQ(storage[7], 8);
    EXPECT_EQ(storage[0], 9);
    EXPECT_EQ(ring.Used(), 3u);
    EXPECT_EQ(Read(ring, 3), (std::vector<uint8_t>{7, 8, 9}));
}

// Attach refuses null storage, a size of zero, and a write position equal to the size (8 of 8).
// After a refused attach, a write stores nothing.
TEST_F(RingFixture, AttachChecksItsArguments)
{
    EXPECT_FALSE(ring.Attach(nullptr, 8, 0));
    EXPECT_FALSE(ring.Attach(storage, 0, 0));
    EXPECT_FALSE(ring.Attach(storage, 8, 8));
    uint32_t length = 3;
    const uint8_t data[3] = {1, 2, 3};
    ring.Write(data, length);
    EXPECT_EQ(length, 0u);

    // A write position given at attach counts as stored bytes.
    ASSERT_TRUE(ring.Attach(storage, 8, 5));
    // 5 bytes are counted as stored, and Free is 8 - 1 - 5 = 2 because the ring keeps one slot
    // empty.
    EXPECT_EQ(ring.Used(), 5u);
    EXPECT_EQ(ring.Free(), 2u);
}

// Assign sizes the buffer at twice the text length, so 5 characters give a capacity of 10. It
// keeps that buffer while later text fits in it. Assigning zero characters leaves Data null, yet
// Equals still matches it against both null and an empty string.
TEST(DevString, AssignGrowsToTwiceTheLength)
{
    DevString text;
    EXPECT_EQ(text.Length(), 0);
    EXPECT_TRUE(text.Equals(nullptr));
    EXPECT_TRUE(text.Equals(""));
    EXPECT_TRUE(text.Assign("hello", 5));
    EXPECT_EQ(text.Capacity(), 10);
    EXPECT_STREQ(text.Data(), "hello");
    EXPECT_TRUE(text.Assign("hi there", 2)); // at most length characters
    EXPECT_STREQ(text.Data(), "hi");
    EXPECT_EQ(text.Capacity(), 10);          // it fitted, so no new buffer
    EXPECT_TRUE(text.Assign("abc", 0));
    EXPECT_EQ(text.Data(), nullptr);
    EXPECT_TRUE(text.Equals(""));

    // The constructor takes the source, then a start offset, then a count: offset 3 and count 4 of
    // "0123456789" give "3456".
    DevString part("0123456789", 3, 4);
    EXPECT_STREQ(part.Data(), "3456");
}

// Append copies at most the count given but stops at the source's terminator, so "yz" with a count
// of 10 adds 2 characters. Counts of zero or below add nothing. Append, AppendChar and AppendText
// each return the new length.
TEST(DevString, AppendStopsAtTheTextsEnd)
{
    DevString text;
    EXPECT_EQ(text.AppendChar('x'), 1);
    EXPECT_STREQ(text.Data(), "x");
    EXPECT_EQ(text.Append("yz", 10), 3);  // only the two characters there are
    EXPECT_STREQ(text.Data(), "xyz");
    EXPECT_EQ(text.Append("ignored", 0), 3);
    EXPECT_EQ(text.Append("ignored", -2), 3);
    EXPECT_EQ(text.AppendText("123"), 6);
    EXPECT_TRUE(text.Equals("xyz123"));
    EXPECT_FALSE(text.Equals("xyz12"));
    // A hundred single appends force several regrowths, and the content must survive each of them
    // intact.
    for (int count = 0; count < 100; ++count)
        text.AppendChar('a');
    EXPECT_EQ(text.Length(), 106);
    EXPECT_EQ(std::string(text.Data()), "xyz123" + std::string(100, 'a'));
    // Clear frees the buffer as well as the text, so the capacity drops back to 0.
    text.Clear();
    EXPECT_EQ(text.Length(), 0);
    EXPECT_EQ(text.Capacity(), 0);
}

} // namespace
