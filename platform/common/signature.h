#pragma once
// A running hash of what a paint depends on: equal signatures paint equal pixels. Shared by
// the renderers of every platform, so a frame's list is judged the same way everywhere.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "core/runtime/geometry.h"

namespace gt {

struct Signature {
    std::uint64_t h = 0xCBF29CE484222325ull;
    Signature& add(std::uint64_t v) {
        h = (h ^ v) * 0x100000001B3ull;
        h ^= h >> 31;
        return *this;
    }
    // Its bits (the browser's libc++ has no std::bit_cast).
    Signature& add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return add(bits);
    }
    Signature& add(std::string_view s) {
        return add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
    }
    Signature& add(const Rect& r) { return add(r.left).add(r.top).add(r.width).add(r.height); }
};

}  // namespace gt
