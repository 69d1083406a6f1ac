#include "exchange_lib/ValueQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ketra::exchange::ValueQueue;

TEST(ValueQueue, HandsOverBlocksOfAHundredInOrder) {
    ValueQueue queue;
    for (int i = 0; i < 250; ++i)
        queue.PushValue(static_cast<float>(i));
    std::vector<float> all;
    std::vector<int> counts;
    float block[ValueQueue::kBlockSize];
    std::uint8_t count = 0;
    while (queue.TakeBlock(count, block)) {
        counts.push_back(count);
        all.insert(all.end(), block, block + count);
    }
    EXPECT_EQ(counts, (std::vector<int>{100, 100, 50}));
    ASSERT_EQ(all.size(), 250u);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(all[i], static_cast<float>(i));
    EXPECT_TRUE(queue.empty());
}

TEST(ValueQueue, SingleValuesCrossBlocksAndMixWithBlocks) {
    ValueQueue queue;
    float value = -1.0f;
    EXPECT_FALSE(queue.TakeValue(value));
    EXPECT_EQ(value, -1.0f);
    for (int i = 0; i < 300; ++i)
        queue.PushValue(static_cast<float>(i));

    for (int i = 0; i < 102; ++i) {
        ASSERT_TRUE(queue.TakeValue(value));
        ASSERT_EQ(value, static_cast<float>(i));
    }
    EXPECT_EQ(queue.blockCount(), 2u); // the first block went once its last value was taken

    // A block taken whole after single values: the block is handed over in full, and the single-value
    // reader starts the next block at its beginning instead of skipping into it.
    float block[ValueQueue::kBlockSize];
    std::uint8_t count = 0;
    ASSERT_TRUE(queue.TakeBlock(count, block));
    EXPECT_EQ(count, 100);
    EXPECT_EQ(block[0], 100.0f);
    ASSERT_TRUE(queue.TakeValue(value));
    EXPECT_EQ(value, 200.0f);

    queue.ClearQueue();
    EXPECT_FALSE(queue.TakeValue(value));
    queue.PushValue(7.0f);
    ASSERT_TRUE(queue.TakeValue(value));
    EXPECT_EQ(value, 7.0f);
}

} // namespace
