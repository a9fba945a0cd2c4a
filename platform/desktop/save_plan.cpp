#include "platform/desktop/save_plan.h"

#include "core/levels/progress_json.h"
#include "core/levels/progress_merge.h"

namespace gt::desktop {

SavePlan planSave(FileRead read, const std::string& onDisk, const std::string& why,
                  const std::optional<Progress>& base, const Progress& progress) {
    SavePlan plan;
    Progress merged = progress;
    if (read == FileRead::Failed) {
        plan.first = SavePlan::First::MoveAside;
        plan.unreadable = why;
    } else if (read == FileRead::Ok && !onDisk.empty()) {
        // Another copy of the game may have written it since, or a player edited it.
        const DecodedProgress theirs = decodeProgress(onDisk);
        if (!theirs.progress) {
            plan.first = SavePlan::First::MoveAside;
            plan.unreadable = "not a JSON object";
        } else {
            if (theirs.dropsValues) plan.first = SavePlan::First::KeepCopy;
            if (base) merged = mergeProgress(*base, progress, *theirs.progress);
        }
    }
    plan.bytes = encodeProgress(merged);
    // The record already in the file costs no write: the game flushes as it ends, mostly with
    // nothing new, and a sync can take a while on a busy disk.
    plan.write = plan.first == SavePlan::First::MoveAside || onDisk.empty() || onDisk != plan.bytes;
    return plan;
}

}  // namespace gt::desktop
