#pragma once
// A small helper that writes stage layout tables.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/runtime/layout.h"

namespace gt {

inline Rect centred(double w, double h) {
    return {-w / 2, -h / 2, w, h};
}

class LayoutBuilder {
  public:
    ClipLayout& add(std::string_view name, std::string_view parent, double x, double y, Rect box,
                    int frames = 1) {
        clips_.push_back(ClipLayout{keep(name), keep(parent), x, y, box, frames, true, {}, {}});
        return clips_.back();
    }
    ClipLayout& decoration(std::string_view name, std::string_view parent, double x, double y,
                           Rect box, int frames = 1) {
        ClipLayout& c = add(name, parent, x, y, box, frames);
        c.input = false;
        return c;
    }
    std::vector<ClipLayout> take() { return std::move(clips_); }

  private:
    // Names made at run time need a home that lives as long as the table.
    static std::string_view keep(std::string_view s) {
        static std::deque<std::string> pool;
        return pool.emplace_back(s);
    }

    std::vector<ClipLayout> clips_;
};

}  // namespace gt
