#pragma once
// The pictures a lister keeps from frame to frame, held to a byte budget: when they outgrow it,
// the least recently used go first, and never one the frame being listed uses. A picture let go
// is drawn again if a later frame names it. The browser needs this: a phone's browser limits the
// memory of all its canvases together, and a player who goes through every level would otherwise
// keep the pictures of all of them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/common/compositor.h"

namespace gt {

class PictureBudget {
  public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    void setLimit(std::size_t bytes) { limit_ = bytes; }
    std::size_t limit() const { return limit_; }

    // A new frame is being listed.
    void nextFrame() { ++frame_; }
    // Held from now on, and used by the frame being listed.
    void add(PictureId id, std::size_t bytes);
    void use(PictureId id);
    bool usedNow(PictureId id) const;
    // The frames listed since it was last used: 0 for one the frame being listed uses.
    std::uint64_t idleFrames(PictureId id) const;
    // Let go by its holder.
    void remove(PictureId id);
    void clear();

    // The pictures to let go so that the rest fit the budget, least recently used first; they
    // are no longer counted. Pictures the frame being listed uses stay, over the budget or not.
    std::vector<PictureId> overflow();

    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return held_.size(); }

  private:
    struct Entry {
        std::size_t bytes = 0;
        std::uint64_t used = 0;  // the frame that last used it
    };

    std::unordered_map<PictureId, Entry> held_;
    std::uint64_t frame_ = 1;
    std::size_t bytes_ = 0;
    std::size_t limit_ = kUnbounded;
};

}  // namespace gt
