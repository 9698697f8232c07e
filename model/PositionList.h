// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sequence whose insert and remove at a position cost about √n, for the reorderings that
// take an entry out at a random position and put it back at another (the shuffled drill,
// the random sort). A plain vector makes those n² on a large group.

#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace tavrik {

template <typename T> class PositionList {
public:
    PositionList() = default;
    explicit PositionList(std::vector<T> values) { assign(std::move(values)); }

    void assign(std::vector<T> values) {
        blocks_.clear();
        sizes_.clear();
        size_ = values.size();
        for (std::size_t i = 0; i < values.size(); i += kBlock) {
            std::size_t end = i + kBlock < values.size() ? i + kBlock : values.size();
            blocks_.emplace_back(std::make_move_iterator(values.begin() + i),
                                 std::make_move_iterator(values.begin() + end));
            sizes_.push_back(end - i);
        }
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T& at(std::size_t pos) const {
        auto [b, off] = locate(pos);
        return blocks_[b][off];
    }

    // pos may be size(): the value goes to the end.
    void insert(std::size_t pos, T value) {
        if (blocks_.empty()) {
            blocks_.emplace_back();
            blocks_.back().push_back(std::move(value));
            sizes_.push_back(1);
            ++size_;
            return;
        }
        std::size_t b = 0;
        std::size_t off = pos;
        if (pos >= size_) {
            b = blocks_.size() - 1;
            off = blocks_[b].size();
        } else {
            std::tie(b, off) = locate(pos);
        }
        auto& block = blocks_[b];
        block.insert(block.begin() + static_cast<std::ptrdiff_t>(off), std::move(value));
        ++sizes_[b];
        ++size_;
        if (block.size() >= 2 * kBlock) {
            std::vector<T> tail(std::make_move_iterator(block.begin() + kBlock),
                                std::make_move_iterator(block.end()));
            block.resize(kBlock);
            sizes_[b] = kBlock;
            sizes_.insert(sizes_.begin() + static_cast<std::ptrdiff_t>(b) + 1, tail.size());
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
        }
    }

    void push_back(T value) { insert(size_, std::move(value)); }

    T removeAt(std::size_t pos) {
        auto [b, off] = locate(pos);
        auto& block = blocks_[b];
        T value = std::move(block[off]);
        block.erase(block.begin() + static_cast<std::ptrdiff_t>(off));
        --sizes_[b];
        --size_;
        if (block.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            sizes_.erase(sizes_.begin() + static_cast<std::ptrdiff_t>(b));
        } else if (block.size() < kBlock / 2)
            mergeWithNeighbour(b);
        return value;
    }

    std::vector<T> values() const {
        std::vector<T> out;
        out.reserve(size_);
        for (const auto& block : blocks_)
            out.insert(out.end(), block.begin(), block.end());
        return out;
    }

    // How many blocks hold the values; stays near size() / 256 whatever the mix of operations.
    std::size_t blockCount() const { return blocks_.size(); }

private:
    static constexpr std::size_t kBlock = 256;

    // Removes at random positions while appending at the end would otherwise leave a trail of
    // nearly empty blocks, and every look-up walks them: a block that falls below half is
    // joined to a neighbour whenever the two fit in one.
    void mergeWithNeighbour(std::size_t b) {
        if (blocks_.size() < 2)
            return;
        // The block and the one after it, or the one before it for the last block.
        const std::size_t first = b + 1 < blocks_.size() ? b : b - 1;
        auto& keep = blocks_[first];
        auto& gone = blocks_[first + 1];
        if (keep.size() + gone.size() >= 2 * kBlock)
            return;
        keep.insert(keep.end(), std::make_move_iterator(gone.begin()),
                    std::make_move_iterator(gone.end()));
        sizes_[first] = keep.size();
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first) + 1);
        sizes_.erase(sizes_.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    }

    // pos must be below size().
    std::pair<std::size_t, std::size_t> locate(std::size_t pos) const {
        // Walked from the nearer end: half the blocks at most.
        if (pos < size_ / 2) {
            std::size_t b = 0;
            while (pos >= sizes_[b]) {
                pos -= sizes_[b];
                ++b;
            }
            return {b, pos};
        }
        std::size_t fromEnd = size_ - pos; // 1 for the last value
        std::size_t b = sizes_.size() - 1;
        while (fromEnd > sizes_[b]) {
            fromEnd -= sizes_[b];
            --b;
        }
        return {b, sizes_[b] - fromEnd};
    }

    std::vector<std::vector<T>> blocks_;
    // blocks_[b].size(), side by side, for a look-up that walks them in one run of memory.
    std::vector<std::size_t> sizes_;
    std::size_t size_ = 0;
};

} // namespace tavrik
