/*
 * Keeps a running byte total of the held pictures and stamps each with the frame that last used
 * it. Adding or using a picture renews its stamp, and eviction compares the stamps with the
 * current frame. The pictures of a frame must therefore be marked before the overflow is asked
 * for, or they count as idle.
 */
#include "platform/common/picture_budget.h"

#include <algorithm>
#include <utility>

namespace gt {

void PictureBudget::add(PictureId id, std::size_t bytes) {
    // An id added again gives back its old bytes first; otherwise they would be counted twice.
    remove(id);
    held_[id] = {bytes, frame_};
    bytes_ += bytes;
}

void PictureBudget::use(PictureId id) {
    if (const auto it = held_.find(id); it != held_.end()) it->second.used = frame_;
}

bool PictureBudget::usedNow(PictureId id) const {
    const auto it = held_.find(id);
    return it != held_.end() && it->second.used == frame_;
}

std::uint64_t PictureBudget::idleFrames(PictureId id) const {
    const auto it = held_.find(id);
    return it == held_.end() ? 0 : frame_ - it->second.used;
}

void PictureBudget::remove(PictureId id) {
    if (const auto it = held_.find(id); it != held_.end()) {
        bytes_ -= it->second.bytes;
        held_.erase(it);
    }
}

void PictureBudget::clear() {
    held_.clear();
    bytes_ = 0;
}

std::vector<PictureId> PictureBudget::overflow() {
    std::vector<PictureId> out;
    if (bytes_ <= limit_) return out;
    std::vector<std::pair<std::uint64_t, PictureId>> idle;
    for (const auto& [id, e] : held_) {
        if (e.used != frame_) idle.emplace_back(e.used, id);
    }
    // Oldest first; of two as old, the lower id, so that the choice does not follow the map's
    // order.
    std::sort(idle.begin(), idle.end());
    // Walks the copy in `idle`, because remove() erases from held_ and lowers bytes_, which ends
    // the loop.
    for (const auto& [used, id] : idle) {
        if (bytes_ <= limit_) break;
        remove(id);
        out.push_back(id);
    }
    return out;
}

}  // namespace gt
