#pragma once
// The values the receive thread found, held in blocks of 100 so that a caller takes up to 100 of
// them with one copy. Not locked: the port object guards it with its queue lock.
#include <cstddef>
#include <cstdint>
#include <deque>

namespace ketra::exchange {

class ValueQueue {
public:
    static constexpr int kBlockSize = 100;

    // Throws EComPort(10) when no block can be had.
    void PushValue(float value);
    // Hands over the head block whole and removes it. False when the queue is empty.
    bool TakeBlock(std::uint8_t& count, float* values);
    // Hands over the next single value. False when the queue is empty.
    bool TakeValue(float& value);
    void ClearQueue();

    bool empty() const { return m_blocks.empty(); }
    std::size_t blockCount() const { return m_blocks.size(); }

private:
    struct Block {
        int count = 0;
        float values[kBlockSize];
    };
    std::deque<Block> m_blocks;
    int m_readPosition = 0;
};

} // namespace ketra::exchange
