// What a save writes given what the progress file holds at that moment: merged with another
// copy's record, nothing when the file holds it already, and what must be kept before.

#include "platform/desktop/save_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/levels/progress.h"
#include "core/levels/progress_json.h"
#include "core/levels/progress_merge.h"

namespace gt::desktop {
namespace {

// Starts from the first-run record and overwrites only the levels listed, so two records built
// here differ just where their lists or hints do.
Progress with(std::initializer_list<std::pair<int, int>> statuses, int hints = kFirstRunHints) {
    Progress p = firstRunProgress();
    for (const auto& [level, status] : statuses) p.stats[level] = status;
    p.hints = hints;
    return p;
}

TEST(SavePlan, WhatIsWrittenGivenWhatTheFileHolds) {
    using First = SavePlan::First;
    // The common starting point of the merge. Level 2 is already in it, so level 3 in mine counts
    // as this copy's own change, and level 5 in the rows below as the other copy's.
    const Progress base = with({{2, 3}});
    const Progress mine = with({{2, 3}, {3, 4}});
    // Valid JSON, but stats is a string where the level statuses belong, so decoding drops it and
    // still yields a record to merge.
    const std::string repaired = R"({"stats":"lots","hints":5})";
    // After the name come the four inputs of planSave, then the answer it must give. An empty base
    // stands for a save made before open(), and unreadable holds a reason only in the rows that
    // move the file aside.
    const struct {
        const char* name;
        FileRead read;
        std::string onDisk, why;
        std::optional<Progress> base;
        First first;
        std::string unreadable;
        std::string bytes;
        bool write;
    } table[] = {
        {"no file: the record as it is", FileRead::Missing, "", "", base, First::Nothing, "",
         encodeProgress(mine), true},
        {"an empty file", FileRead::Ok, "", "", base, First::Nothing, "", encodeProgress(mine),
         true},
        {"the file holds these bytes already: no write", FileRead::Ok, encodeProgress(mine), "",
         base, First::Nothing, "", encodeProgress(mine), false},
        {"another copy's win stays", FileRead::Ok, encodeProgress(with({{2, 3}, {5, 5}})), "", base,
         First::Nothing, "", encodeProgress(with({{2, 3}, {3, 4}, {5, 5}})), true},
        {"before open() nothing is merged", FileRead::Ok, encodeProgress(with({{2, 3}, {5, 5}})),
         "", std::nullopt, First::Nothing, "", encodeProgress(mine), true},
        {"a file that cannot be read is moved aside", FileRead::Failed, "", "it is a directory",
         base, First::MoveAside, "it is a directory", encodeProgress(mine), true},
        {"even when what was read of it is what would be written", FileRead::Failed,
         encodeProgress(mine), "Input/output error", base, First::MoveAside, "Input/output error",
         encodeProgress(mine), true},
        {"not a JSON object is moved aside", FileRead::Ok, "[2,2,1]", "", base, First::MoveAside,
         "not a JSON object", encodeProgress(mine), true},
        {"a repair that drops values keeps a copy, and the repaired record is merged", FileRead::Ok,
         repaired, "", base, First::KeepCopy, "",
         encodeProgress(mergeProgress(base, mine, *decodeProgress(repaired).progress)), true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // mine is the same in each row, so a different plan can come only from the state of the
        // file or from the base.
        const SavePlan plan = planSave(row.read, row.onDisk, row.why, row.base, mine);
        EXPECT_EQ(plan.first, row.first);
        EXPECT_EQ(plan.unreadable, row.unreadable);
        EXPECT_EQ(plan.bytes, row.bytes);
        // Equal bytes spare the write only after a good read. After a failed one the file is moved
        // aside, so the same bytes have to be written again.
        EXPECT_EQ(plan.write, row.write);
    }
}

}  // namespace
}  // namespace gt::desktop
