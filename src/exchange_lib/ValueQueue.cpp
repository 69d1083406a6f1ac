/*
 * Stores parsed values in a deque of blocks of up to 100. Pushes fill the last block and start a
 * new one when it is full. TakeBlock removes the head block whole, and TakeValue walks through it
 * one value at a time.
 */
#include "exchange_lib/ValueQueue.h"

#include "exchange_lib/ComPort.h"

#include <algorithm>
#include <new>

namespace ketra::exchange {

void ValueQueue::PushValue(float value) {
    try {
        // A failed allocation leaves the queue as it was.
        if (m_blocks.empty() || m_blocks.back().count >= kBlockSize) m_blocks.emplace_back();
    } catch (const std::bad_alloc&) {
        throw EComPort(EComPort::kNoMemory);
    }
    Block& last = m_blocks.back();
    last.values[last.count++] = value;
}

bool ValueQueue::TakeBlock(std::uint8_t& count, float* values) {
    if (m_blocks.empty()) return false;
    const Block& head = m_blocks.front();
    // Copies the whole head block from its start; the caller's buffer must hold up to 100 values.
    std::copy_n(head.values, head.count, values);
    count = static_cast<std::uint8_t>(head.count);
    m_blocks.pop_front();
    // The single-value reader must not skip into the next block by the values it took from this one.
    m_readPosition = 0;
    return true;
}

bool ValueQueue::TakeValue(float& value) {
    if (m_blocks.empty()) return false;
    const Block& head = m_blocks.front();
    if (m_readPosition >= head.count) return false;
    value = head.values[m_readPosition++];
    // The head block is dropped once its last value is taken, even if it is the block still being
    // filled.
    if (m_readPosition >= head.count) {
        m_blocks.pop_front();
        m_readPosition = 0;
    }
    return true;
}

void ValueQueue::ClearQueue() {
    m_blocks.clear();
    m_readPosition = 0;
}

} // namespace ketra::exchange
