#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Texts one after the other in blocks that never move: a text is copied in
// once and read in place. Blocks grow from a few kilobytes to a megabyte,
// so a table of a few rows costs little and a large one copies nothing as
// it grows.
class TTextArena {
public:
    static constexpr std::uint32_t kNowhere = UINT32_MAX;

    // Where a copy of the bytes now lies; kNowhere when they cannot be
    // held (longer than a block, or every block taken).
    std::uint32_t Add(QByteArrayView bytes);
    QByteArrayView At(std::uint32_t place, std::uint32_t length) const
    {
        if (length == 0)
            return {};
        return {blocks_[place >> kPlaceBits].get() + (place & kPlaceMask), static_cast<qsizetype>(length)};
    }
    // Bytes of every block, used or not.
    std::size_t Held() const { return held_; }
    void Clear();

private:
    static constexpr int kPlaceBits = 20;
    static constexpr std::uint32_t kPlaceMask = (1u << kPlaceBits) - 1;
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t(1) << kPlaceBits;
    static constexpr std::size_t kMostBlocks = std::size_t(1) << (32 - kPlaceBits);

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t lastBlockSize_ = 0;
    std::size_t fill_ = 0;
    std::size_t held_ = 0;
};
