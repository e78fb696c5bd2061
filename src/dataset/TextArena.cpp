#include "TextArena.h"

#include <algorithm>
#include <cstring>

std::uint32_t TTextArena::Add(QByteArrayView bytes)
{
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    if (size == 0)
        return 0;
    if (size > kLargestBlock)
        return kNowhere;
    if (blocks_.empty() || fill_ + size > lastBlockSize_) {
        // The last block kNowhere would name stays unused.
        if (blocks_.size() + 1 >= kMostBlocks)
            return kNowhere;
        std::size_t blockSize = blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, lastBlockSize_ * 2);
        while (blockSize < size)
            blockSize *= 2;
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        lastBlockSize_ = blockSize;
        held_ += blockSize;
        fill_ = 0;
    }
    const auto place = static_cast<std::uint32_t>(((blocks_.size() - 1) << kPlaceBits) | fill_);
    std::memcpy(blocks_.back().get() + fill_, bytes.data(), size);
    fill_ += size;
    return place;
}

void TTextArena::Clear()
{
    // A table of a few rows, emptied and filled again as every load does,
    // keeps its one first block.
    if (blocks_.size() != 1 || held_ != kFirstBlock) {
        blocks_.clear();
        lastBlockSize_ = 0;
        held_ = 0;
    }
    fill_ = 0;
}
