#pragma once
// The solver's table of boards seen: a board's 32-bit key to the node that reached it first.
// Open addressing in one array, because a search inserts tens of thousands of keys and a node
// per key from the heap cost more than the gear walk itself.

#include <cstdint>
#include <utility>
#include <vector>

namespace gt {

class BoardIndex {
  public:
    BoardIndex() : slots_(kFirstSize, 0) {}

    // The node already stored for `key` and false, or `node` stored for it and true.
    std::pair<int, bool> emplace(std::uint32_t key, int node) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        std::uint64_t& slot = find(key);
        if (slot != 0) return {static_cast<int>(slot & 0xFFFFFFFFu), false};
        slot = pack(key, node);
        ++count_;
        return {node, true};
    }

  private:
    static constexpr int kFirstBits = 10;
    static constexpr std::size_t kFirstSize = std::size_t{1} << kFirstBits;

    // Key + 1 in the high half, so that 0 marks a free slot and every key can be stored.
    static std::uint64_t pack(std::uint32_t key, int node) {
        return (std::uint64_t{key} + 1) << 32 | static_cast<std::uint32_t>(node);
    }

    std::uint64_t& find(std::uint32_t key) {
        const std::size_t mask = slots_.size() - 1;
        const std::uint64_t tag = std::uint64_t{key} + 1;
        // Fibonacci hashing: the top bits of the product, which every bit of the key reaches.
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[at] != 0 && slots_[at] >> 32 != tag) at = (at + 1) & mask;
        return slots_[at];
    }

    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        --shift_;
        for (std::uint64_t slot : old) {
            if (slot != 0) find(static_cast<std::uint32_t>((slot >> 32) - 1)) = slot;
        }
    }

    std::vector<std::uint64_t> slots_;
    int shift_ = 64 - kFirstBits;
    std::size_t count_ = 0;
};

}  // namespace gt
