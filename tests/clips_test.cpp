// The clips the game's logic moves, as resolved from the real stage layout.
#include "game/clips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

#include "content/layout/stage_layout.h"

namespace gt {
namespace {

// Clips is clip ids and nothing else, so its bytes can be read back as the ids it holds: a
// field added to it is seen here without being listed.
static_assert(std::is_trivially_copyable_v<Clips> && alignof(Clips) == alignof(ClipId) &&
              sizeof(Clips) % sizeof(ClipId) == 0);

std::vector<ClipId> idsIn(const Clips& c) {
    std::vector<ClipId> ids(sizeof(Clips) / sizeof(ClipId));
    std::memcpy(ids.data(), &c, sizeof(Clips));
    return ids;
}

TEST(Clips, EveryFieldHoldsAClipOfItsOwnAndOnlyTheUnusedSlotsHoldNone) {
    const Stage stage(stageLayout());
    Clips c = resolveClips(stage);
    // The slots that stand for no clip: cell 3 and index 0 of the numbered arrays, and the
    // second small gear that a big gear's tile does not have.
    std::vector<ClipId*> unused{&c.cell[0],       &c.cell[3],        &c.storyPage[0],
                                &c.go.level[0],   &c.editor.slot[0], &c.editor.slot[3],
                                &c.editor.tray[0]};
    for (int p = 0; p < kGearPieces; ++p) {
        if (kPieces[p].kind == BIG) unused.push_back(&c.secondGear[static_cast<std::size_t>(p)]);
    }
    // Whatever they hold is never used; marked alike, they are told from a field left empty.
    for (ClipId* slot : unused) *slot = kNoClip;
    std::map<ClipId, int> seen;
    for (ClipId id : idsIn(c)) ++seen[id];
    EXPECT_EQ(seen[kNoClip], static_cast<int>(unused.size()))
        << "a field was left out when the clips were resolved";
    EXPECT_FALSE(seen.contains(stage.root()))
        << "a numbered clip was left out when the clips were resolved";
    for (const auto& [id, count] : seen) {
        if (id == kNoClip) continue;
        EXPECT_EQ(count, 1) << stage.path(id) << " is held by more than one field";
    }
}

}  // namespace
}  // namespace gt
