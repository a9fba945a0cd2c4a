#pragma once
// A small helper that writes stage layout tables: every row says what its clip shows.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "content/layout/look_family.h"
#include "core/runtime/layout.h"

namespace gt {

inline Rect centred(double w, double h) {
    return {-w / 2, -h / 2, w, h};
}

// The rows of a stage layout, and beside each the family of its clip's look.
struct StageTable {
    std::vector<ClipLayout> clips;
    std::vector<LookFamily> looks;  // looks[k] is what clips[k] shows
};

class LayoutBuilder {
  public:
    ClipLayout& add(std::string_view name, std::string_view parent, LookFamily look, double x,
                    double y, Rect box, int frames = 1) {
        table_.clips.push_back(
            ClipLayout{keep(name), keep(parent), x, y, box, frames, true, {}, {}});
        table_.looks.push_back(look);
        return table_.clips.back();
    }
    ClipLayout& decoration(std::string_view name, std::string_view parent, LookFamily look,
                           double x, double y, Rect box, int frames = 1) {
        ClipLayout& c = add(name, parent, look, x, y, box, frames);
        c.input = false;
        return c;
    }
    StageTable take() { return std::move(table_); }

  private:
    // Names made at run time need a home that lives as long as the table.
    static std::string_view keep(std::string_view s) {
        static std::deque<std::string> pool;
        return pool.emplace_back(s);
    }

    StageTable table_;
};

}  // namespace gt
